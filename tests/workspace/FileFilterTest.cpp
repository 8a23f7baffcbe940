/*
 * Checks how FileFilter turns a text of patterns into a test on file names. A table of cases feeds
 * UpdateFilterList and then FilenameMatchesFilters, covering separators, letter case, whole-name
 * matching and the regular-expression meaning of pattern characters. Two plain tests cover a
 * filter that was never given a list and a pattern that does not compile; the bad pattern is
 * written to stderr and dropped while the rest stay. The last test needs the GUI fixture, because
 * a pattern that is too long is reported on the status bar and ends the list there.
 */
#include "../gui/GuiTestSupport.h"
#include "core/FatalAssert.h"
#include "gui/StatusBar.h"
#include "workspace/FileFilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One table row: the filter text, a file name, and whether that name must pass.
struct FilterCase {
    const char* filter;
    const char* name;
    bool passes;
};

class FileFilterCases : public testing::TestWithParam<FilterCase> {};

TEST_P(FileFilterCases, NamePassesOnlyWhenAFilterMatchesAllOfIt)
{
    FileFilter filter;
    filter.UpdateFilterList(GetParam().filter);
    EXPECT_EQ(filter.FilenameMatchesFilters(GetParam().name), GetParam().passes)
        << "filter '" << GetParam().filter << "', name '" << GetParam().name << "'";
}

// "*.txt" rejects "notes.txt.bak", "a.txtx" and "notesXtxt", so a pattern must cover the whole
// name and its dot is literal, while "NOTES.TXT" passes because letter case is ignored.
INSTANTIATE_TEST_SUITE_P(
    Names, FileFilterCases,
    testing::Values(FilterCase{"*.c; *.H", "main.c", true}, FilterCase{"*.c; *.H", "defs.h", true},
                    FilterCase{"*.c; *.H", "main.cpp", false}, FilterCase{"*.c; *.H", "c", false},
                    FilterCase{"*.txt", "notes.txt", true}, FilterCase{"*.txt", "NOTES.TXT", true},
                    FilterCase{"*.txt", "notes.txt.bak", false}, FilterCase{"*.txt", "a.txtx", false},
                    FilterCase{"*.txt", "notesXtxt", false}, FilterCase{"*", "anything.at.all", true},
                    FilterCase{"", "Makefile", true},
                    // Runs of separators count as one.
                    FilterCase{" ,;:*.py,,  *.md", "README.md", true},
                    FilterCase{"*.py:*.md", "setup.py", true},
                    // "?" is the regular-expression operator, not a wildcard.
                    FilterCase{"ab?.c", "a.c", true}, FilterCase{"ab?.c", "abx.c", false},
                    // A match of the whole name is found even when a shorter one comes first.
                    FilterCase{"a|ab", "ab", true}));

TEST(FileFilterTest, NoFiltersPassNothing)
{
    FileFilter filter;
    EXPECT_FALSE(filter.FilenameMatchesFilters("main.c"));
}

TEST(FileFilterTest, BadPatternIsReportedAndLeftOut)
{
    // Resetting here and again at the end keeps the failure count local to this test, so the zero
    // checked below means the bad pattern was not treated as fatal.
    ResetFatalAssertForTests();
    testing::internal::CaptureStderr();
    FileFilter filter;
    filter.UpdateFilterList("*.c [x *.h");
    std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("File name filter '[x' is not a valid pattern"), std::string::npos) << reported;
    EXPECT_EQ(FatalAssertFailureCount(), 0);
    // Of "*.c", "[x" and "*.h" only the bad middle one is dropped, so two patterns stay and the
    // list goes on past it.
    EXPECT_EQ(filter.Size(), 2);
    EXPECT_TRUE(filter.FilenameMatchesFilters("a.c"));
    EXPECT_TRUE(filter.FilenameMatchesFilters("a.h"));
    ResetFatalAssertForTests();
}

class FileFilterStatusTest : public GuiTest {};

TEST_F(FileFilterStatusTest, TooLongPatternStopsTheListWithAnError)
{
    CreateGui(true);
    ASSERT_NE(g_statusBar, nullptr);
    // The middle pattern is exactly kMaxPatternLength characters, one more than is accepted.
    std::string text = "*.c " + std::string(FileFilter::kMaxPatternLength, 'x') + " *.h";
    FileFilter filter;
    filter.UpdateFilterList(text.c_str());
    EXPECT_STREQ(g_statusBar->GetMessage(), "File name filter too long (1000 char limit)");
    // Patterns before the long one are kept and those after it are lost.
    EXPECT_TRUE(filter.FilenameMatchesFilters("a.c"));
    EXPECT_FALSE(filter.FilenameMatchesFilters("a.h"));

    // One character less is still a pattern.
    g_statusBar->ShowMessage("%s", "");
    std::string longest = std::string(FileFilter::kMaxPatternLength - 1, 'y');
    filter.UpdateFilterList(longest.c_str());
    EXPECT_TRUE(filter.FilenameMatchesFilters(longest.c_str()));
    EXPECT_STREQ(g_statusBar->GetMessage(), "");
}

}
