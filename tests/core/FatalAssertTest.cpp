/*
 * Tests FatalAssert, which shows a failed condition once in a Yes/No box on stderr and returns the
 * condition, and ShowMessageBox, whose answers the test main scripts through
 * VELLIX_MESSAGE_ANSWERS. Whether a failure was reported and how many failures there were is kept
 * between calls, so each test resets it before and after.
 */
#include "core/FatalAssert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The test main answers boxes through VELLIX_MESSAGE_ANSWERS; with no answers
// left a Yes/No box answers No, so the process carries on.
TEST(FatalAssert, SecondFailureAfterNoShowsNothing)
{
    ResetFatalAssertForTests();
    testing::internal::CaptureStderr();
    FatalAssert(true, "never shown");
    FatalAssert(false, "first failure %d", 1);
    // Once the first box is answered No, later failures are counted but not shown again.
    FatalAssert(false, "second failure %d", 2);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Serious Error: first failure 1\nDo you want to quit?"), std::string::npos);
    EXPECT_EQ(shown.find("second failure"), std::string::npos);
    EXPECT_EQ(shown.find("never shown"), std::string::npos);
    EXPECT_TRUE(FatalAssertReported());
    // The count includes the second failure that showed nothing.
    EXPECT_EQ(FatalAssertFailureCount(), 2);
    ResetFatalAssertForTests();
}

TEST(FatalAssert, AnswersItsConditionWhetherReportedOrPassedSilently)
{
    ResetFatalAssertForTests();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(FatalAssert(true, "holds"));
    EXPECT_FALSE(FatalAssert(false, "reported"));
    EXPECT_FALSE(FatalAssert(false, "passes silently"));
    testing::internal::GetCapturedStderr();
    ResetFatalAssertForTests();
}

TEST(FatalAssert, YesEndsTheProcessAtOnce)
{
    // EXPECT_EXIT runs the block in a child process, so setenv and the exit with code 255 leave
    // the test process untouched.
    EXPECT_EXIT(
        {
            setenv("VELLIX_MESSAGE_ANSWERS", "yes", 1);
            FatalAssert(false, "broken");
        },
        testing::ExitedWithCode(255), "broken");
}

TEST(MessageBox, ScriptedAnswersComeInOrder)
{
    EXPECT_EXIT(
        {
            setenv("VELLIX_MESSAGE_ANSWERS", "yes, no,cancel,ok,bogus", 1);
            int a = ShowMessageBox("Vellix", "one", MessageYesNoCancel);
            int b = ShowMessageBox("Vellix", "two", MessageYesNo);
            int c = ShowMessageBox("Vellix", "three", MessageYesNoCancel);
            int d = ShowMessageBox("Vellix", "four", MessageOk);
            int e = ShowMessageBox("Vellix", "five", MessageOk);
            int f = ShowMessageBox("Vellix", "six", MessageYesNoCancel);  // used up: Escape
            exit(a == ResultYes && b == ResultNo && c == ResultCancel && d == ResultOk && e == ResultOther &&
                         f == ResultCancel
                     ? 0
                     : 1);
        },
        testing::ExitedWithCode(0), "Vellix: six");
}
