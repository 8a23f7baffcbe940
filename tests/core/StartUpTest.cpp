// Work left for after the first frame: held until a frame is presented, then
// run once in the order it was queued; work queued later runs at once.
#include "core/StartUp.h"

#include <gtest/gtest.h>

#include <string>

TEST(StartUp, WorkWaitsForTheFirstFrameThenRunsOnceInOrder)
{
    std::string ran;
    RunAfterFirstFrame([&] { ran += "a"; });
    RunAfterFirstFrame([&] { ran += "b"; });
    RunStartWorkAfterFirstFrame();
    EXPECT_EQ(ran, "");
    EXPECT_FALSE(FirstFramePresented());
    MarkFramePresented();
    EXPECT_TRUE(FirstFramePresented());
    EXPECT_EQ(ran, "");  // presenting only marks; the loop runs the work after the frame
    RunStartWorkAfterFirstFrame();
    EXPECT_EQ(ran, "ab");
    RunStartWorkAfterFirstFrame();
    MarkFramePresented();
    EXPECT_EQ(ran, "ab");
    RunAfterFirstFrame([&] { ran += "c"; });
    EXPECT_EQ(ran, "abc");
}
