// Bookmarks and breakpoints: the mark lists as lines are toggled, split and
// joined (also through a real document with undo and redo), the file they are
// kept in, and the "ToggleBreakpoint" command.
#include "WorkspaceTestSupport.h"

#include "document/Document.h"
#include "gui/StatusBar.h"
#include "workspace/BookmarksManager.h"
#include "workspace/BreakpointsManager.h"
#include "workspace/MarkGutterSource.h"
#include "workspace/MarkKeeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* kPath = "/src/a.c";
// kNow is the only time FixedClock answers, so every saved touched time is predictable, and kDay
// (seconds in a day) builds the entry ages.
const int64_t kNow = 1800000000;
const int64_t kDay = 24 * 60 * 60;

// Installed as the keeper's clock, so each save writes kNow as the time after the path.
int64_t FixedClock()
{
    return kNow;
}

// Copies one file's mark lines in stored order. A path with no entry gives an empty list, the same
// as an entry with no lines left.
std::vector<int> Marks(MarkKeeper& keeper, const char* path = kPath)
{
    std::vector<int> lines;
    if (FileMarks* marks = keeper.FindFileMarks(path))
        for (int i = 0; i < marks->lines.Size(); ++i)
            lines.push_back(marks->lines.GetData(i));
    return lines;
}

class MarkKeeperTest : public testing::Test {
protected:
    // The clock is set before any toggle, so no mark is ever stamped with the real time.
    MarkKeeperTest() { m_keeper.m_clock = &FixedClock; }
    void Toggle(std::initializer_list<int> lines, const char* path = kPath)
    {
        for (int line : lines)
            m_keeper.ToggleMark(line, path);
    }

    TempDir m_dir;
    std::string m_file = m_dir.File("bookmarks.txt");
    // Declared after m_file, so m_file's text already exists when the keeper is built from it.
    BookmarksManager m_keeper{m_file.c_str()};
};

// One toggle sequence, applied in order: the resulting ascending marks, and what the save writes
// for them.
struct ToggleCase {
    std::vector<int> toggles;
    std::vector<int> marks;
    const char* written;  // the file's line after the path and the time
};

class ToggleTest : public MarkKeeperTest, public testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleTest, MarksStayAscendingAndAreWrittenSo)
{
    for (int line : GetParam().toggles)
        m_keeper.ToggleMark(line, kPath);
    EXPECT_EQ(Marks(m_keeper), GetParam().marks);
    ASSERT_TRUE(m_keeper.SaveMarks());
    EXPECT_EQ(ReadFile(m_file),
              std::string(kPath) + " " + std::to_string(kNow) + " " + GetParam().written + "\n");
}

// Toggling a marked line removes it. For example, {3, 1, 3, 0} adds 3, adds 1, removes 3 and adds
// 0, giving {0, 1}. Each written line number is followed by a space, as in "0 1 ".
INSTANTIATE_TEST_SUITE_P(Cases, ToggleTest,
                         testing::Values(ToggleCase{{5, 2, 9}, {2, 5, 9}, "2 5 9 "},
                                         ToggleCase{{9, 5, 2}, {2, 5, 9}, "2 5 9 "},
                                         ToggleCase{{5, 5}, {}, ""},  // the entry stays, with no lines
                                         ToggleCase{{3, 1, 3, 0}, {0, 1}, "0 1 "},
                                         ToggleCase{{0}, {0}, "0 "}));

// What the document tells its listeners: a split of line y (insert) or the
// join of line y + 1 onto line y (remove).
struct LineEvent {
    // True for a split (NotifyLineInserted), false for a join (NotifyLineRemoved).
    bool inserted;
    int y;
};

struct FollowCase {
    const char* name;
    std::vector<int> before;
    std::vector<LineEvent> events;
    std::vector<int> after;
};

class FollowTest : public MarkKeeperTest, public testing::WithParamInterface<FollowCase> {};

TEST_P(FollowTest, MarksFollowSplitsAndJoins)
{
    for (int line : GetParam().before)
        m_keeper.ToggleMark(line, kPath);
    m_keeper.ToggleMark(4, "/src/other.c");
    for (const LineEvent& event : GetParam().events) {
        // The notifications go out by path, and every keeper that listens receives them.
        if (event.inserted)
            NotifyLineInserted(kPath, event.y);
        else
            NotifyLineRemoved(kPath, event.y);
    }
    EXPECT_EQ(Marks(m_keeper), GetParam().after);
    EXPECT_EQ(Marks(m_keeper, "/src/other.c"), std::vector<int>{4});  // another file is left alone
}

// A split at y moves marks at y and below down one line. A join at y drops the mark on y and moves
// later marks up one line. For example, {3, 4, 8} split at 4 gives {3, 5, 9}, and a join at 4 then
// gives back {3, 4, 8}.
INSTANTIATE_TEST_SUITE_P(
    Cases, FollowTest,
    testing::Values(FollowCase{"SplitOfTheMarkedLineMovesItDown", {4}, {{true, 4}}, {5}},
                    FollowCase{"SplitAboveMovesItDown", {4}, {{true, 3}}, {5}},
                    FollowCase{"SplitBelowLeavesIt", {4}, {{true, 5}}, {4}},
                    FollowCase{"JoinOfTheMarkedLineOntoTheOneAboveMovesItUp", {4}, {{false, 3}}, {3}},
                    FollowCase{"JoinOntoTheMarkedLineDropsItsMark", {4}, {{false, 4}}, {}},
                    FollowCase{"JoinBelowLeavesIt", {4}, {{false, 5}}, {4}},
                    FollowCase{"JoinOfTwoMarkedLinesKeepsOne", {4, 5}, {{false, 4}}, {4}},
                    FollowCase{"SplitMovesEveryLaterMark", {2, 4, 6}, {{true, 4}}, {2, 5, 7}},
                    FollowCase{"JoinMovesEveryLaterMark", {2, 4, 6}, {{false, 2}}, {3, 5}},
                    FollowCase{
                        "SplitThenItsJoinGiveTheMarksBack", {3, 4, 8}, {{true, 4}, {false, 4}}, {3, 4, 8}},
                    FollowCase{"DeletingTheLastLineUnderAMark", {0, 1}, {{false, 0}}, {0}}),
    [](const testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

// A search from `from` to `to`, both ends included; found is -1 when no mark lies in that range.
struct FindCase {
    std::vector<int> marks;
    int from;
    int to;
    int found;
};

class FindNextMarkTest : public MarkKeeperTest, public testing::WithParamInterface<FindCase> {};

TEST_P(FindNextMarkTest, SmallestMarkInTheInclusiveRange)
{
    for (int line : GetParam().marks)
        m_keeper.ToggleMark(line, kPath);
    EXPECT_EQ(m_keeper.FindNextMark(kPath, GetParam().from, GetParam().to), GetParam().found);
}

// With marks {3, 12, 30}, the range 4 to 30 answers 12, the smallest mark in it. The range 12 to
// 12 also answers 12, which shows both ends are included.
INSTANTIATE_TEST_SUITE_P(Cases, FindNextMarkTest,
                         testing::Values(FindCase{{3, 12, 30}, 10, 20, 12}, FindCase{{3, 30}, 10, 20, -1},
                                         FindCase{{3, 12, 30}, 12, 12, 12}, FindCase{{3, 12, 30}, 0, 3, 3},
                                         FindCase{{3, 12, 30}, 31, 100, -1}, FindCase{{3, 12, 30}, 4, 30, 12},
                                         FindCase{{}, 0, 100, -1}));

TEST_F(MarkKeeperTest, UnknownFileHasNoMarks)
{
    Toggle({1});
    EXPECT_EQ(m_keeper.FindNextMark("/src/A.c", 0, 10), -1);  // paths compare exactly
    // A null path finds nothing and answers -1.
    EXPECT_EQ(m_keeper.FindNextMark(nullptr, 0, 10), -1);
}

TEST_F(MarkKeeperTest, AwkwardPathsReadBackAsThemselves)
{
    // These paths contain spaces, a tab, a hash, quotes, backslashes, commas, percent signs and
    // non-ASCII bytes, so each one tests how paths are written and read back.
    const std::vector<std::string> paths = {
        "/home/u/my file.c",   "/src/#include/x.h", "/src/caf\xC3\xA9/\xC3\xBC.c",
        "/src/100%/a,b\"c\\d", "/src/tab\there.c",  "/src/  two  spaces  .c",
        "/src/%41literal.c"};
    for (size_t i = 0; i < paths.size(); ++i)
        Toggle({static_cast<int>(i), 50}, paths[i].c_str());
    ASSERT_TRUE(m_keeper.SaveMarks());

    // A second keeper reads the same file. Index i matching paths[i] shows that entries come back
    // in the order they were saved.
    BookmarksManager again(m_file.c_str());
    ASSERT_EQ(again.GetFileCount(), static_cast<int>(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(std::string(again.GetFileMarks(static_cast<int>(i))->path), paths[i]);
        EXPECT_EQ(Marks(again, paths[i].c_str()), (std::vector<int>{static_cast<int>(i), 50})) << paths[i];
        EXPECT_EQ(again.GetFileMarks(static_cast<int>(i))->touched, kNow);
    }
}

TEST_F(MarkKeeperTest, EntriesOlderThanAYearAreNotWritten)
{
    // Three entries: one 366 days old, one exactly 365 days old, and one from today with no lines.
    WriteFile(m_file, "/old " + std::to_string(kNow - 366 * kDay) + " 1 \n" + "/recent " +
                          std::to_string(kNow - 365 * kDay) + " 2 \n" + "/today " + std::to_string(kNow) +
                          " \n");
    m_keeper.LoadMarks();
    EXPECT_EQ(m_keeper.GetFileCount(), 3);  // kept in memory for the whole run
    ASSERT_TRUE(m_keeper.SaveMarks());
    // The 366-day entry is left out and the 365-day one is kept, so exactly a year old still
    // counts as recent.
    EXPECT_EQ(ReadFile(m_file), "/recent " + std::to_string(kNow - 365 * kDay) + " 2 \n" + "/today " +
                                    std::to_string(kNow) + " \n");
}

TEST_F(MarkKeeperTest, UntitledDocumentsMarksAreNotWritten)
{
    // An untitled document can hold marks in memory, but only the kPath entry reaches the file.
    Toggle({2}, "*** Untitled ***/001");
    Toggle({3});
    EXPECT_EQ(Marks(m_keeper, "*** Untitled ***/001"), std::vector<int>{2});
    ASSERT_TRUE(m_keeper.SaveMarks());
    EXPECT_EQ(ReadFile(m_file), std::string(kPath) + " " + std::to_string(kNow) + " 3 \n");
}

TEST_F(MarkKeeperTest, HandWrittenFilesAreReadForgivingly)
{
    // The file has a comment line, a blank line, the bad number "x3", a repeated 4, a negative -2,
    // a path "/b" with no time, and a quoted path with a space.
    WriteFile(m_file, "# a comment\n\n/a 100 9 x3 4 4 -2\n/b\n\"/c d\" 5 1\n");
    m_keeper.LoadMarks();
    ASSERT_EQ(m_keeper.GetFileCount(), 3);
    // The -2 is not kept, and the lines come back ascending whatever order they were written in.
    EXPECT_EQ(Marks(m_keeper, "/a"), (std::vector<int>{0, 4, 9}));  // "x3" reads as 0, repeats go
    // An entry without a time reads as touched at 0.
    EXPECT_EQ(m_keeper.FindFileMarks("/b")->touched, 0);
    EXPECT_EQ(Marks(m_keeper, "/c d"), std::vector<int>{1});
}

TEST_F(MarkKeeperTest, MissingFileGivesNoMarksAndAnUnwritableOneIsReported)
{
    // The folder "absent" does not exist. Reading gives no entries, and saving fails with a
    // nonzero error and creates nothing.
    BookmarksManager missing(m_dir.File("absent/bookmarks.txt").c_str());
    EXPECT_EQ(missing.GetFileCount(), 0);
    missing.ToggleMark(1, kPath);
    int error = 0;
    EXPECT_FALSE(missing.SaveMarks(&error));
    EXPECT_NE(error, 0);
    EXPECT_FALSE(PathExists(m_dir.File("absent/bookmarks.txt")));
}

TEST_F(MarkKeeperTest, ChangeCountGrowsWithEveryChange)
{
    unsigned before = m_keeper.GetChangeCount();
    Toggle({3});
    unsigned toggled = m_keeper.GetChangeCount();
    EXPECT_GT(toggled, before);
    // An event for a file without marks leaves the count as it was, while one that moves kPath's
    // mark raises it.
    NotifyLineInserted("/src/elsewhere.c", 0);
    EXPECT_EQ(m_keeper.GetChangeCount(), toggled);
    NotifyLineInserted(kPath, 0);
    EXPECT_GT(m_keeper.GetChangeCount(), toggled);
}

TEST_F(MarkKeeperTest, AKeeperThatIsGoneNoLongerListens)
{
    {
        // The keeper is destroyed at the end of this block, and its destructor must stop it
        // listening.
        BookmarksManager shortLived(m_dir.File("other.txt").c_str());
        shortLived.ToggleMark(1, kPath);
    }
    Toggle({1});
    NotifyLineInserted(kPath, 0);  // would reach the destroyed keeper if it still listened
    EXPECT_EQ(Marks(m_keeper), std::vector<int>{2});
}

// A real document: the primitives tell the keepers, so undo and redo move the marks too.
class DocumentMarksTest : public MarkKeeperTest {
protected:
    // Builds the lines "l0" to "l5" by appending one character at a time to the last line without
    // undo records, so the history starts empty and the toggles mark "l1" and "l3".
    void SetUp() override
    {
        m_document.SetPath(kPath);
        for (char c : std::string("l0\nl1\nl2\nl3\nl4\nl5"))
            m_document.InsertNoUndo(m_document.GetLineLength(m_document.GetLineCount() - 1),
                                    m_document.GetLineCount() - 1, c);
        Toggle({1, 3});
    }
    void Undo()
    {
        int x = 0, y = 0;
        // Fails the test at once if there was nothing to undo.
        ASSERT_TRUE(m_document.Undo(&x, &y));
    }
    void Redo()
    {
        int x = 0, y = 0;
        ASSERT_TRUE(m_document.Redo(&x, &y));
    }

    Document m_document;
};

TEST_F(DocumentMarksTest, EnterAtTheStartOfAMarkedLineAndItsUndoAndRedo)
{
    ASSERT_STREQ(m_document.GetPath(), kPath);
    m_document.Insert(0, 1, '\n');
    EXPECT_EQ(Marks(m_keeper), (std::vector<int>{2, 4}));
    Undo();
    EXPECT_EQ(Marks(m_keeper), (std::vector<int>{1, 3}));
    Redo();
    EXPECT_EQ(Marks(m_keeper), (std::vector<int>{2, 4}));
    Undo();
    EXPECT_EQ(Marks(m_keeper), (std::vector<int>{1, 3}));
}

TEST_F(DocumentMarksTest, BackspaceAtTheStartOfAMarkedLineTakesTheMarkAlong)
{
    m_document.Delete(m_document.GetLineLength(2), 2);  // line 3 joins line 2
    EXPECT_EQ(std::string(m_document.GetLine(2)), "l2l3");
    EXPECT_EQ(Marks(m_keeper), (std::vector<int>{1, 2}));
    Undo();
    EXPECT_EQ(Marks(m_keeper), (std::vector<int>{1, 3}));
    Redo();
    EXPECT_EQ(Marks(m_keeper), (std::vector<int>{1, 2}));
}

TEST_F(DocumentMarksTest, DeletingAMarkedLineDropsItsMarkAndMovesTheLaterOnes)
{
    // Line 1 emptied, then line 2 joined onto it: the line under the mark is gone.
    m_document.BeginUndoGroup();
    m_document.Delete(0, 1);
    m_document.Delete(0, 1);
    m_document.Delete(0, 1);
    m_document.EndUndoGroup();
    EXPECT_EQ(std::string(m_document.GetLine(1)), "l2");
    EXPECT_EQ(Marks(m_keeper), std::vector<int>{2});
}

// "ToggleBreakpoint" on the program's documents.
class BreakpointCommandTest : public WorkspaceTest {
protected:
    TempDir m_home;
    // The breakpoints file lives in a temporary home, so real settings are never touched.
    BreakpointsManager m_breakpoints{m_home.File("breakpoints.txt").c_str()};
};

TEST_F(BreakpointCommandTest, UntitledDocumentsCannotHaveBreakpoints)
{
    m_dvm->NewUntitled();
    // The untitled document is current, so the command answers a nothing result, shows a status
    // message and adds no entry.
    char* result = m_breakpoints.HandleCommand(nullptr, "ToggleBreakpoint", "");
    EXPECT_TRUE(IsNothing(result));
    ASSERT_NE(g_statusBar, nullptr);
    EXPECT_STREQ(g_statusBar->GetMessage(), "Can't set breakpoints in untitled documents");
    EXPECT_EQ(m_breakpoints.GetFileCount(), 0);
}

TEST_F(BreakpointCommandTest, TogglesTheCursorLineOfTheCurrentDocument)
{
    std::string path = MakeFile("prog.c", "int a;\nint b;\nint c;\n");
    m_dvm->OpenFile(path.c_str());
    Document* document = m_dvm->GetDocument(m_dvm->m_currentDoc);
    ASSERT_EQ(std::string(document->GetPath()), path);
    document->SetCursor(0, 2, false);
    // The command name matches whatever its letter case.
    FreeResult(m_breakpoints.HandleCommand(nullptr, "toggleBREAKPOINT", ""));
    EXPECT_EQ(Marks(m_breakpoints, path.c_str()), std::vector<int>{2});
    FreeResult(m_breakpoints.HandleCommand(nullptr, "ToggleBreakpoint", ""));
    EXPECT_EQ(Marks(m_breakpoints, path.c_str()), std::vector<int>{});
    // An unknown command answers null, unlike the nothing result of a handled command.
    EXPECT_EQ(m_breakpoints.HandleCommand(nullptr, "Other", ""), nullptr);
}

}  // namespace

namespace {

TEST(MarkGutterSourceTest, GutterShowsTheProgramsBookmarksAndBreakpoints)
{
    // Creates the program's own keepers and the gutter source. CountMarks then answers how many
    // marks of one kind lie on one line of one file.
    StartMarkKeepers();
    ASSERT_NE(g_gutterMarkSource, nullptr);
    GetBookmarksManager()->ToggleMark(3, "/src/gutter.c");
    GetBreakpointsManager()->ToggleMark(5, "/src/gutter.c");
    EXPECT_EQ(g_gutterMarkSource->CountMarks(GutterMark::Bookmark, "/src/gutter.c", 3), 1);
    EXPECT_EQ(g_gutterMarkSource->CountMarks(GutterMark::Bookmark, "/src/gutter.c", 5), 0);
    EXPECT_EQ(g_gutterMarkSource->CountMarks(GutterMark::Breakpoint, "/src/gutter.c", 5), 1);
    EXPECT_EQ(g_gutterMarkSource->CountMarks(GutterMark::Breakpoint, "/src/gutter.c", 3), 0);
    EXPECT_EQ(FindRegisteredReceiver("BreakpointsManager"), GetBreakpointsManager());
    // The global is cleared, so later tests start without this gutter source.
    g_gutterMarkSource = nullptr;
}

}  // namespace
