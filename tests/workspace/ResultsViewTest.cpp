// The results views in the real widget tree: the line model and its links,
// cursor, selection and copy, the jump to a linked file through the document
// manager, scrolling limits, and the drawing work per frame on long output.
#include "WorkspaceTestSupport.h"

#include "app/MainLoop.h"
#include "gui/ContainerTabbed.h"
#include "gui/StatusBar.h"
#include "platform/Clipboard.h"
#include "workspace/FindSetup.h"
#include "workspace/ResultsView.h"

#include <cstdlib>

// Installs the results views into the fixture's widget tree and picks the search results view by
// window name; every test starts from that view.
class ResultsViewTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        InstallResultsViews();
        // Setting the GUI's current rectangle again lays out the newly installed views, whose
        // sizes the drawing and click tests use.
        m_gui->SetRect(m_gui->m_left, m_gui->m_top, m_gui->m_width, m_gui->m_height);
        m_view = dynamic_cast<ResultsView*>(Find("SearchResultsView"));
        ASSERT_NE(m_view, nullptr);
    }

    // Runs a command on the view directly; a handled command returns the nothing result, which
    // must still be freed.
    void Do(const char* command, const char* args = nullptr)
    {
        char* result = m_view->HandleCommand("test", command, args);
        EXPECT_TRUE(IsNothing(result)) << command;
        FreeResult(result);
    }

    // Joins every line's text with "|", the empty first line included.
    std::string Lines()
    {
        std::string text;
        for (int i = 0; i < m_view->LineCount(); ++i)
            text += std::string(i ? "|" : "") + m_view->LineText(i);
        return text;
    }

    // The cursor as "column,line", with the column counted in bytes.
    std::string Cursor()
    {
        return std::to_string(m_view->m_cursorX) + "," + std::to_string(m_view->m_cursorLine);
    }

    ResultsView* m_view = nullptr;
};

// The output window holds two pages: search results first, then a second ResultsView named
// PythonOutput; installing again reuses the same widgets.
TEST_F(ResultsViewTest, BothViewsArePagesOfTheOutputWindow)
{
    auto* output = dynamic_cast<ContainerTabbed*>(Find("OutputWindow"));
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(output->PageCount(), 2);
    EXPECT_EQ(output->GetPageWidget(0), m_view);
    EXPECT_NE(dynamic_cast<ResultsView*>(output->GetPageWidget(1)), nullptr);
    EXPECT_STREQ(output->GetPageWidget(1)->m_windowName, "PythonOutput");
    InstallResultsViews();
    EXPECT_EQ(output->GetPageWidget(0), m_view) << "installing twice keeps the views";
}

TEST_F(ResultsViewTest, NewAndClearedViewsHoldOneEmptyLine)
{
    EXPECT_EQ(Lines(), "");
    EXPECT_EQ(m_view->LineCount(), 1);
    m_view->AppendLine("first", "/tmp/a.c", 3);
    EXPECT_STREQ(m_view->LineText(1), "first");
    m_view->Clear();
    EXPECT_EQ(m_view->LineCount(), 1);
    EXPECT_EQ(m_view->FileCount(), 0);
    EXPECT_EQ(Cursor(), "0,0");
}

struct AppendCase {
    const char* name;
    const char* text;
    const char* stored;
};

// Each case supplies the text to append and the text expected back, and its name field becomes the
// test name.
class AppendLineTest : public ResultsViewTest, public testing::WithParamInterface<AppendCase> {};

// Runs of tabs and spaces become one space and CR and LF are dropped; multi-byte UTF-8 passes
// through unchanged.
TEST_P(AppendLineTest, BlankRunsBecomeOneSpaceAndLineEndsGo)
{
    m_view->AppendLine(GetParam().text, nullptr, -1);
    EXPECT_STREQ(m_view->LineText(1), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendLineTest,
    testing::Values(AppendCase{"TabsAndSpaces", "a\tb   c\r\n", "a b c"},
                    AppendCase{"LeadingBlanks", " \t 12: x", " 12: x"}, AppendCase{"OnlyLineEnd", "\n", ""},
                    AppendCase{"Utf8Kept", "caf\xc3\xa9\t\xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"}),
    [](const testing::TestParamInfo<AppendCase>& info) { return info.param.name; });

TEST_F(ResultsViewTest, ConsecutiveLinesOfOneFileShareOnePath)
{
    m_view->AppendLine("a.c:", nullptr, -1);
    m_view->AppendLine(" 1: x", "/p/a.c", 1);
    m_view->AppendLine(" 7: y", "/p/a.c", 7);
    m_view->AppendLine(" 2: z", "/p/b.c", 2);
    m_view->AppendLine(" 9: w", "/p/a.c", 9);
    m_view->AppendLine("no line", "/p/a.c", 0);
    EXPECT_EQ(m_view->FileCount(), 3);
    struct {
        int index;
        const char* path;
        int line;
    } expected[] = {{1, nullptr, -1}, {2, "/p/a.c", 0}, {3, "/p/a.c", 6},
                    {4, "/p/b.c", 1}, {5, "/p/a.c", 8}, {6, "/p/a.c", 0}};
    for (auto& e : expected) {
        const char* path = m_view->LinePath(e.index);
        EXPECT_EQ(path ? std::string(path) : "", e.path ? e.path : "") << e.index;
        EXPECT_EQ(m_view->LinkedLine(e.index), e.line) << e.index;
    }
    // A line added by the InsertLine command has no path.
    Do("InsertLine", "plain");
    EXPECT_EQ(m_view->LinePath(7), nullptr);
}

TEST_F(ResultsViewTest, CursorMovesOverLineBreaksAndWholeCharacters)
{
    m_view->AppendLine("ab", nullptr, -1);
    m_view->AppendLine("\xc3\xa9x", nullptr, -1);
    m_view->SetCursor(0, 2, false);
    Do("CursorLeft");
    EXPECT_EQ(Cursor(), "2,1");
    Do("CursorRight");
    Do("CursorRight");
    EXPECT_EQ(Cursor(), "2,2") << "one step over the two bytes of the accented letter";
    m_view->SetCursor(0, 0, false);
    Do("CursorLeft");
    EXPECT_EQ(Cursor(), "0,0");
    Do("CursorBottom");
    EXPECT_EQ(Cursor(), "3,2");
    m_view->SetCursor(99, 99, false);
    EXPECT_EQ(Cursor(), "3,2") << "clamped to the last line's end";
    // An unknown command returns null rather than the nothing result.
    EXPECT_EQ(m_view->HandleCommand("test", "CursorSideways", nullptr), nullptr);
}

TEST_F(ResultsViewTest, SelectionIsCopiedWithCrLfBetweenLines)
{
    m_view->AppendLine("alpha beta", nullptr, -1);
    m_view->AppendLine("gamma", nullptr, -1);
    m_view->AppendLine("delta", nullptr, -1);
    EXPECT_EQ(m_view->SelectedText(), nullptr);
    m_view->SetCursor(6, 1, false);
    Do("CursorDown", "select=true");
    Do("CursorDown", "select=true");
    char* text = m_view->SelectedText();
    EXPECT_STREQ(text, "beta\ngamma\ndelta");
    std::free(text);
    Do("Copy");
    const char* clipboard = GetClipboardText();
    // Checked only when clipboard text is available.
    if (clipboard) {
        EXPECT_STREQ(clipboard, "beta\ngamma\ndelta");
    }

    Do("SelectAll");
    text = m_view->SelectedText();
    EXPECT_STREQ(text, "\nalpha beta\ngamma\ndelta");
    std::free(text);
}

// Word moves stop at punctuation: from column 0 the first step stops at 3 before the dot, two more
// reach 7 after "bar", and one step back lands at 4, the start of "bar".
TEST_F(ResultsViewTest, WordMovesStopAtWordBoundaries)
{
    m_view->AppendLine("foo.bar baz", nullptr, -1);
    m_view->SetCursor(0, 1, false);
    Do("CursorWordRight");
    EXPECT_EQ(Cursor(), "3,1");
    Do("CursorWordRight");
    Do("CursorWordRight");
    EXPECT_EQ(Cursor(), "7,1");
    Do("CursorWordLeft");
    EXPECT_EQ(Cursor(), "4,1");
}

TEST_F(ResultsViewTest, ShowResultOpensTheFileAtTheLinkedLine)
{
    std::string path = MakeFile("src/a.txt", "l1\nl2\nl3 match\nl4\n");
    m_view->AppendLine("a.txt:", nullptr, -1);
    m_view->AppendLine(" 3: l3 match", (m_files.Path() + "/src/../src/a.txt").c_str(), 3);
    m_view->ShowResult(1);
    EXPECT_EQ(m_dvm->GetDocCount(), 0) << "a line without link does nothing";
    m_view->ShowResult(2);
    EXPECT_EQ(CurrentPath(), path);
    Document* document = m_dvm->CurrentView()->GetDocument();
    EXPECT_EQ(document->m_cursorY, 2);
    EXPECT_EQ(document->m_cursorX, 0);
}

// A link to a missing file puts an error naming the path into the status bar.
TEST_F(ResultsViewTest, MissingFileIsReportedInTheStatusBar)
{
    std::string path = m_files.Path() + "/gone.txt";
    m_view->AppendLine(" 1: x", path.c_str(), 1);
    m_view->ShowResult(1);
    EXPECT_EQ(std::string(g_statusBar->GetMessage()), "Couldn't open file to show search result: " + path);
    EXPECT_TRUE(g_statusBar->m_messageIsError);
}

// The modified file is no longer current after NewUntitled, and showing a result in it asks
// whether to reload: no keeps the edits, yes reloads from disk, and either way the cursor goes to
// the linked line.
TEST_F(ResultsViewTest, ModifiedOpenFileAsksBeforeReloading)
{
    std::string path = MakeFile("m.txt", "one\ntwo\nthree\n");
    ASSERT_GE(m_dvm->OpenAndActivate(path.c_str()), 0);
    Modify(m_dvm->m_currentDoc);
    m_dvm->NewUntitled();
    m_view->AppendLine(" 2: two", path.c_str(), 2);

    SetAnswers("no");
    m_view->ShowResult(1);
    EXPECT_EQ(CurrentPath(), path);
    Document* document = m_dvm->CurrentView()->GetDocument();
    EXPECT_TRUE(document->IsModified()) << "No keeps the changes";
    EXPECT_EQ(document->m_cursorY, 1);

    SetAnswers("yes");
    m_view->ShowResult(1);
    document = m_dvm->CurrentView()->GetDocument();
    EXPECT_EQ(CurrentPath(), path);
    EXPECT_FALSE(document->IsModified()) << "Yes reloads from disk";
    EXPECT_STREQ(document->GetLine(0), "one");
    EXPECT_EQ(document->m_cursorY, 1);
}

TEST_F(ResultsViewTest, NextResultSkipsUnlinkedLinesAndWraps)
{
    std::string a = MakeFile("a.txt", "x\ny\n");
    std::string b = MakeFile("b.txt", "p\nq\nr\n");
    Do("NextResult");
    EXPECT_EQ(Cursor(), "0,0") << "nothing linked: nothing happens";
    m_view->AppendLine("Searching in /...", nullptr, -1);
    m_view->AppendLine("a.txt:", nullptr, -1);
    m_view->AppendLine(" 2: y", a.c_str(), 2);
    m_view->AppendLine("b.txt:", nullptr, -1);
    m_view->AppendLine(" 3: r", b.c_str(), 3);
    m_view->AppendLine("", nullptr, -1);
    m_view->AppendLine("Total of 2 matches found", nullptr, -1);
    struct {
        int cursorLine;
        std::string path;
        int docLine;
    } steps[] = {{3, a, 1}, {5, b, 2}, {3, a, 1}};
    for (auto& step : steps) {
        Do("NextResult");
        EXPECT_EQ(m_view->m_cursorLine, step.cursorLine);
        EXPECT_EQ(CurrentPath(), step.path);
        EXPECT_EQ(m_dvm->CurrentView()->GetDocument()->m_cursorY, step.docLine);
    }
}

TEST_F(ResultsViewTest, DoubleClickOnALinkedLineOpensIt)
{
    std::string path = MakeFile("d.txt", "a\nb\nc\n");
    m_view->AppendLine(" 3: c", path.c_str(), 3);
    auto* output = dynamic_cast<ContainerTabbed*>(Find("OutputWindow"));
    ASSERT_NE(output, nullptr);
    ASSERT_FALSE(output->IsHidden());
    // A frame lays out and draws the view before the click relies on its position and line height.
    Frame();
    // Line 1 lies one line height below the view's top.
    int y = m_view->m_top + m_view->m_lineHeight + m_view->m_lineHeight / 2;
    DoubleClick(m_view->m_left + 20, y);
    EXPECT_EQ(CurrentPath(), path);
    EXPECT_EQ(m_dvm->CurrentView()->GetDocument()->m_cursorY, 2);
}

// 20 appended lines plus the empty one make 21; scrolling far down stops at 21 line heights less
// 100 in this layout, and far up at 0.
TEST_F(ResultsViewTest, VerticalTargetStaysInsideTheLines)
{
    for (int i = 0; i < 20; ++i)
        m_view->AppendLine("line", nullptr, -1);
    m_gui->m_focus = m_view;
    Do("VScroll", "100000");
    Frame();
    EXPECT_FLOAT_EQ(m_view->m_vScrollTarget, static_cast<float>(21 * m_view->m_lineHeight - 100));
    Do("VScroll", "-100000");
    Frame();
    EXPECT_FLOAT_EQ(m_view->m_vScrollTarget, 0.0f);
}

// Tab stops fall every 4 columns: "a", a tab to column 4, "bc" to 6, a tab to 8, then "d", 9
// characters in all.
TEST_F(ResultsViewTest, TabsExpandToTheTabSize)
{
    EXPECT_EQ(m_view->m_tabSize, 4);
    int length = m_view->ExpandTabs("a\tbc\td");
    EXPECT_STREQ(m_view->m_expandBuffer, "a   bc  d");
    EXPECT_EQ(length, 9);
}

// A TabSize of 0 is reported on stdout with the allowed range 1 to 20, and the view keeps 4.
TEST_F(ResultsViewTest, TabSizeOutsideTheRangeIsReportedAndFour)
{
    WriteLocalSettings("TabSize 0\n");
    testing::internal::CaptureStdout();
    m_view->ReadTabSize();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "TabSize of 0 is invalid: must be between 1 and 20\n");
    EXPECT_EQ(m_view->m_tabSize, 4);
}

// Long output: every line keeps its text and link, and each frame draws only
// the visible lines.
TEST_F(ResultsViewTest, WorkPerFrameIsBoundedByTheVisibleLines)
{
    const int kLines = 100000;
    for (int i = 1; i <= kLines; ++i)
        m_view->AppendLine(("result line " + std::to_string(i)).c_str(), "/p/file.c", i);
    // All lines link the same file, so they form one run and FileCount is 1.
    EXPECT_EQ(m_view->FileCount(), 1);
    EXPECT_STREQ(m_view->LineText(kLines / 2), "result line 50000");
    EXPECT_STREQ(m_view->LineText(kLines), "result line 100000");
    EXPECT_STREQ(m_view->LinePath(kLines), "/p/file.c");
    EXPECT_EQ(m_view->LinkedLine(kLines), kLines - 1);
    // Two partly visible lines, one at the top and one at the bottom, are allowed beyond the full
    // ones.
    int visible = m_view->m_height / m_view->m_lineHeight + 2;
    ASSERT_GT(visible, 2);

    m_view->m_vScrollPos = m_view->m_vScrollTarget = 50000.0f * m_view->m_lineHeight;
    m_view->Render();
    EXPECT_LE(m_view->m_linesDrawn, visible);
    for (int frame = 0; frame < 30; ++frame) {
        // Each frame scrolls three lines further, and the lines drawn must stay within the visible
        // count and above zero.
        m_view->m_vScrollPos += 3.0f * m_view->m_lineHeight;
        m_view->m_vScrollTarget = m_view->m_vScrollPos;
        m_view->Render();
        EXPECT_LE(m_view->m_linesDrawn, visible) << frame;
        EXPECT_GT(m_view->m_linesDrawn, 0);
    }
    // Jumping to the top and drawing again stays within the same bound.
    Do("CursorTop");
    m_view->Render();
    EXPECT_LE(m_view->m_linesDrawn, visible);
}
