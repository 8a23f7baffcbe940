// The file list panel: rows grouped by folder, folder labels, click selection,
// markers, context menus and scrolling.
#include "WorkspaceTestSupport.h"

#include "app/MainLoop.h"
#include "gui/KeyCodes.h"
#include "gui/MenuBar.h"
#include "gui/ToolkitDrawing.h"
#include "gui/VScrollBar.h"
#include "platform/BackBuffer.h"
#include "platform/Font.h"
#include "platform/WindowManager.h"

#include <climits>
#include <cstring>

namespace {

// Reads the panel's row list through m_dvm (texts, positions, selection) and drives it with clicks
// at positions computed from the same fields, so the tests do not depend on fixed pixel values.
class FileListPanelTest : public WorkspaceTest {
protected:
    // One string per row; folder rows get a "folder " prefix, and paths are made relative to the
    // test folder so expectations do not hold the temporary path.
    std::vector<std::string> RowTexts()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_dvm->m_rows.Size(); ++i) {
            FileListRow* row = m_dvm->m_rows.GetData(i);
            texts.push_back((row->IsFolder() ? "folder " : "") + Relative(row->m_text));
        }
        return texts;
    }
    std::vector<int> SelectedRows()
    {
        std::vector<int> rows;
        for (int i = 0; i < m_dvm->m_rows.Size(); ++i)
            if (m_dvm->m_rows.GetData(i)->m_selected)
                rows.push_back(i);
        return rows;
    }
    // Compares against base plus "/" so a sibling such as base "/t/x" never strips "/t/xy/a"; with
    // base "/t/x", "/t/x/a.txt" gives "a.txt" and "/t/x" gives ".".
    std::string Relative(const std::string& text)
    {
        const std::string& base = m_files.Path();
        if (text == base)
            return ".";
        return text.compare(0, base.size() + 1, base + "/") == 0 ? text.substr(base.size() + 1) : text;
    }
    // Screen y of the middle of a row: panel top plus the row's offset, minus the current scroll,
    // plus half a row; with top 100, m_y 40, scroll 20 and row height 20 this is 130.
    int RowY(int row)
    {
        return m_dvm->m_top + m_dvm->m_rows.GetData(row)->m_y - static_cast<int>(m_dvm->m_scrollPos) +
               m_dvm->RowHeight() / 2;
    }
    // Every row click uses this x, 12 pixels in from the panel's left edge.
    int RowX() { return m_dvm->m_left + 12; }
    void ClickRow(int row, bool right = false) { Click(RowX(), RowY(row), right); }
    // The modifier is held across the click, and the frame after the key up lets the release be
    // handled before the next step.
    void ClickWith(int key, int row)
    {
        Send(WindowMessageType::KeyDown, key);
        ClickRow(row);
        Send(WindowMessageType::KeyUp, key);
        Frame();
    }
    // Closes the context menu that a right click opened, as Escape does.
    void CloseMenu()
    {
        if (auto* menuBar = dynamic_cast<MenuBar*>(m_gui->FindByName("MenuBar"))) {
            menuBar->Close();
            menuBar->m_contextMenu = nullptr;
        }
        // Focus is set back to the panel so the next clicks and keys reach it.
        m_gui->m_focus = m_dvm;
    }
    // Opens the files (names relative to the test folder) and gives the panel the focus.
    void OpenAll(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            m_dvm->OpenAndActivate(MakeFile(name).c_str());
        Frame();
        m_gui->m_focus = m_dvm;
    }
};

// Width function for ShortenPathLabel: 10 pixels for each of the first length bytes, capped at the
// string's byte count, so "\xc3\xa9" is 20 wide.
int CharacterWidth(const char* text, int length)
{
    int bytes = static_cast<int>(strlen(text));
    return 10 * (length < bytes ? length : bytes);
}

}  // namespace

// Untitled documents sit first under their own folder row, folders come in name order whatever the
// open order, rows lie one row height apart from 0, and only the current document's row is
// selected.
TEST_F(FileListPanelTest, RowsGroupDocumentsUnderTheirFolders)
{
    m_dvm->NewUntitled();
    OpenAll({"b/x.txt", "a/z.txt", "a/y.txt"});
    m_dvm->NewUntitled();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"folder *** Untitled ***", "001", "002", "folder a",
                                                    "y.txt", "z.txt", "folder b", "x.txt"}));
    int height = m_dvm->RowHeight();
    for (int i = 0; i < m_dvm->m_rows.Size(); ++i)
        EXPECT_EQ(m_dvm->m_rows.GetData(i)->m_y, i * height);
    EXPECT_EQ(SelectedRows(), std::vector<int>{m_dvm->FindRowOfDoc(m_dvm->m_currentDoc)});
}

// Each open adds its rows to the list in place; the list must stay exactly the
// one a rebuild from the documents gives (texts, documents, positions, and the
// current document selected).
struct InsertCase {
    std::vector<const char*> names;  // "" opens an untitled document
};

class IncrementalRowCases : public FileListPanelTest, public testing::WithParamInterface<InsertCase> {
protected:
    // Each row becomes text|document index|y|selected mark, so any of the four differing shows up
    // in one comparison.
    std::vector<std::string> RowState()
    {
        std::vector<std::string> state;
        for (int i = 0; i < m_dvm->m_rows.Size(); ++i) {
            FileListRow* row = m_dvm->m_rows.GetData(i);
            state.push_back(Relative(row->m_text) + "|" + std::to_string(row->m_docIndex) + "|" +
                            std::to_string(row->m_y) + "|" + (row->m_selected ? "s" : ""));
        }
        return state;
    }
};

TEST_P(IncrementalRowCases, InsertedRowsMatchARebuild)
{
    for (const char* name : GetParam().names) {
        if (name[0])
            m_dvm->OpenAndActivate(MakeFile(name).c_str());
        else
            m_dvm->NewUntitled();
        std::vector<std::string> incremental = RowState();
        // The rebuild also resets the rows, so the next open is checked on its own against rebuilt
        // rows.
        m_dvm->RebuildRows();
        EXPECT_EQ(incremental, RowState()) << "after opening '" << name << "'";
        // By folder, then by name, ignoring case.
        for (int i = 0; i + 1 < m_dvm->m_docs.Size(); ++i) {
            FileDetails& a = m_dvm->GetDocument(i)->m_fileDetails;
            FileDetails& b = m_dvm->GetDocument(i + 1)->m_fileDetails;
            int byFolder = CompareNoCase(a.GetDirectory(), b.GetDirectory());
            // A document with an empty directory is not checked against the next one, which lets
            // the untitled documents of the third sequence lead the list.
            bool untitledFirst = a.GetDirectory()[0] == 0;
            EXPECT_TRUE(untitledFirst || byFolder < 0 ||
                        (byFolder == 0 && CompareNoCase(a.GetFileName(), b.GetFileName()) <= 0))
                << "documents out of order after '" << name << "'";
        }
    }
}

// Reopening the list of the last run makes the rows once at the end: the same
// rows a rebuild gives, the last listed document current and shown with only
// its row selected, and the recency order of the list.
TEST_P(IncrementalRowCases, ReopenedListMatchesARebuild)
{
    std::string list;
    std::vector<std::string> listed;
    // Entries for untitled documents are skipped, as they have no file to list.
    for (const char* name : GetParam().names) {
        if (!name[0])
            continue;
        listed.push_back(MakeFile(name));
        // Each entry is the path followed by ", 0", one per line, oldest first.
        list += listed.back() + ", 0\n";
    }
    WriteFile(m_home.File("opened_files.prj"), list);
    ASSERT_TRUE(m_dvm->LoadOpenFilesList());
    std::vector<std::string> loaded = RowState();
    m_dvm->RebuildRows();
    EXPECT_EQ(loaded, RowState());
    ASSERT_EQ(m_dvm->GetDocCount(), static_cast<int>(listed.size()));
    EXPECT_EQ(std::string(m_dvm->GetDocument(m_dvm->m_currentDoc)->GetPath()), listed.back());
    EXPECT_EQ(m_gui->m_focus, m_dvm->CurrentView());
    EXPECT_EQ(SelectedRows(), std::vector<int>{m_dvm->FindRowOfDoc(m_dvm->m_currentDoc)});
    // NthMostRecent(0) must be the last listed path, NthMostRecent(1) the one before it, and so
    // on.
    for (size_t k = 0; k < listed.size(); ++k)
        EXPECT_EQ(std::string(m_dvm->GetDocument(m_dvm->NthMostRecent(static_cast<int>(k)))->GetPath()),
                  listed[listed.size() - 1 - k])
            << "recency " << k;
}

// Sequences: one folder with names out of order, folders opened in reverse, untitled documents
// between files, nested folders beside files of the same name, folder names differing only in
// case, and files in the test folder mixed with a subfolder.
INSTANTIATE_TEST_SUITE_P(Sequences, IncrementalRowCases,
                         testing::Values(InsertCase{{"m/b.txt", "m/a.txt", "m/c.txt"}},
                                         InsertCase{{"z/1.txt", "a/1.txt", "m/1.txt"}},
                                         InsertCase{{"b/x.txt", "a/z.txt", "", "a/y.txt", "", "c/w.txt"}},
                                         InsertCase{
                                             {"a/b/c.txt", "a/c.txt", "a/b.txt", "a/b/a.txt", "a/a/z.txt"}},
                                         InsertCase{{"Dir/a.txt", "dir2/b.txt", "Dir/B.txt", "dir/c.txt"}},
                                         InsertCase{{"q.txt", "p/q.txt", "a.txt", "p/a.txt", "z.txt"}}));

// Many documents in several folders (names differing in letter case too),
// opened in a shuffled order and then closed in another: after every step the
// list is sorted, every document is found by its path at its place, and the
// rows are the ones a rebuild gives.
class ManyDocumentsTest : public FileListPanelTest {
protected:
    // Unlike the other RowState this keeps the full row text, since the rows here are not made
    // relative.
    std::vector<std::string> RowState()
    {
        std::vector<std::string> state;
        for (int i = 0; i < m_dvm->m_rows.Size(); ++i) {
            FileListRow* row = m_dvm->m_rows.GetData(i);
            state.push_back(std::string(row->m_text) + "|" + std::to_string(row->m_docIndex) + "|" +
                            std::to_string(row->m_y) + "|" + (row->m_selected ? "s" : ""));
        }
        return state;
    }
};

TEST_F(ManyDocumentsTest, ManyOpensAndClosesKeepTheListInOrder)
{
    // "src"/"Src2" and "a/b"/"A/c" differ in case so the case-blind folder order is exercised.
    const char* folders[] = {"src", "Src2", "docs", "a/b", "A/c"};
    std::vector<std::string> paths;
    for (int i = 0; i < 120; ++i) {
        // (i*7)%5 cycles through all five folders, i%3 picks "f" or "F", i*37%101 scrambles the
        // sort order, and "_i" keeps each name unique; i=4 gives "a/b/f47_4.txt".
        std::string name = std::string(folders[(i * 7) % 5]) + "/" + (i % 3 ? "f" : "F") +
                           std::to_string(i * 37 % 101) + "_" + std::to_string(i) + ".txt";
        paths.push_back(MakeFile(name));
    }
    // ASSERT_ inside the lambda ends only the lambda, so the test goes on to its next step after a
    // failed check.
    auto checkOrder = [&](const std::string& step) {
        for (int i = 0; i + 1 < m_dvm->GetDocCount(); ++i) {
            FileDetails& a = m_dvm->GetDocument(i)->m_fileDetails;
            FileDetails& b = m_dvm->GetDocument(i + 1)->m_fileDetails;
            int byFolder = CompareNoCase(a.GetDirectory(), b.GetDirectory());
            ASSERT_TRUE(byFolder < 0 ||
                        (byFolder == 0 && CompareNoCase(a.GetFileName(), b.GetFileName()) <= 0))
                << "out of order at " << i << " after " << step;
        }
        for (int i = 0; i < m_dvm->GetDocCount(); ++i)
            ASSERT_EQ(m_dvm->FindByPath(m_dvm->GetDocument(i)->GetPath()), i) << step;
        std::vector<std::string> incremental = RowState();
        m_dvm->RebuildRows();
        ASSERT_EQ(incremental, RowState()) << step;
    };
    for (size_t k = 0; k < paths.size(); ++k) {
        // 53 and 120 share no factor, so k*53 mod 120 visits each path once: k=1,2,3 give 53, 106,
        // 39.
        const std::string& path = paths[(k * 53) % paths.size()];
        ASSERT_GE(m_dvm->OpenAndActivate(path.c_str()), 0) << path;
        checkOrder("opening " + path);
    }
    ASSERT_EQ(m_dvm->GetDocCount(), static_cast<int>(paths.size()));
    for (size_t k = 0; k < paths.size(); k += 2) {
        // Only even k are used and 58 and 120 share only the factor 2, so this closes the 60
        // documents at even indices of paths, each once.
        const std::string& path = paths[(k * 29) % paths.size()];
        int index = m_dvm->FindByPath(path.c_str());
        if (index < 0)
            continue;
        ASSERT_TRUE(m_dvm->Close(index, true)) << path;
        m_dvm->RebuildRows();
        checkOrder("closing " + path);
        EXPECT_EQ(m_dvm->FindByPath(path.c_str()), -1) << path;
    }
}

// Ten pixels a byte. In these cases the first and last components stay whole; the ones between are
// cut to their first character from the left until the label fits, a cut keeping a whole UTF-8
// character. "/home/u/Projects/Editor/source/gui" is 340 wide; cutting "Projects" gives 270, then
// "Editor" 220, which fits 250.
TEST(PathLabelTest, ShortensLeadingComponentsNeverTheLast)
{
    struct Case {
        const char* text;
        int width;
        const char* expected;
    };
    // Ten pixels a byte: "/aaaa/bbbb/cccc" is 150 wide.
    for (const Case& c :
         {Case{"/aaaa/bbbb/cccc", 150, "/aaaa/bbbb/cccc"}, Case{"/aaaa/bbbb/cccc", 120, "/aaaa/b/cccc"},
          Case{"/aaaa/bbbb/cccc", 10, "/aaaa/b/cccc"},
          Case{"/home/u/Projects/Editor/source/gui", 200, "/home/u/P/E/s/gui"},
          Case{"/home/u/Projects/Editor/source/gui", 250, "/home/u/P/E/source/gui"},
          Case{"/onlyone", 10, "/onlyone"}, Case{"/\xc3\xa9t\xc3\xa9/ab/cd", 80, "/\xc3\xa9t\xc3\xa9/a/cd"},
          Case{"/x/\xc3\xa9t\xc3\xa9/longlastpart", 10, "/x/\xc3\xa9/longlastpart"}}) {
        // The label is heap memory that the caller frees.
        char* label = ShortenPathLabel(c.text, c.width, CharacterWidth);
        EXPECT_STREQ(label, c.expected) << c.text << " in " << c.width;
        free(label);
    }
}

TEST_F(FileListPanelTest, ClickActivatesShiftExtendsCtrlToggles)
{
    OpenAll({"d/1.txt", "d/2.txt", "d/3.txt", "e/4.txt", "e/5.txt"});
    // Rows: 0 folder d, 1-3 files, 4 folder e, 5-6 files.
    ClickRow(1);
    EXPECT_EQ(m_dvm->m_currentDoc, 0);
    EXPECT_EQ(m_gui->m_focus, m_dvm);
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});
    // The range runs from row 1 to row 5 but skips folder row 4; the anchor moves to the clicked
    // row while the current document stays.
    ClickWith(KeyShift, 5);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3, 5})) << "folder rows stay unselected";
    EXPECT_EQ(m_dvm->m_anchorRow, 5);
    EXPECT_EQ(m_dvm->m_currentDoc, 0);
    ClickWith(KeyCtrl, 2);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 3, 5})) << "Ctrl-click deselects a selected row";
    ClickWith(KeyCtrl, 6);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 3, 5, 6}));
    EXPECT_EQ(m_dvm->m_anchorRow, 6);
    ClickRow(0);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 3, 5, 6})) << "a folder row changes nothing";
    // A plain click drops the earlier selection and makes the third document (index 2) current.
    ClickRow(3);
    EXPECT_EQ(SelectedRows(), std::vector<int>{3});
    EXPECT_EQ(m_dvm->m_currentDoc, 2);
}

// Ctrl-click on the current document's row only ever removes it from the selection.
TEST_F(FileListPanelTest, CtrlClickOnTheCurrentRowDoesNotSelectItAgain)
{
    OpenAll({"1.txt", "2.txt"});
    ClickRow(1);
    ClickWith(KeyCtrl, 1);
    EXPECT_EQ(SelectedRows(), std::vector<int>{}) << "the selected current row is deselected";
    ClickWith(KeyCtrl, 1);
    EXPECT_EQ(SelectedRows(), std::vector<int>{}) << "and not selected again";
}

TEST_F(FileListPanelTest, AClickBesideTheNamesKeepsOnlyTheCurrentRow)
{
    OpenAll({"1.txt", "2.txt", "3.txt"});
    ClickRow(1);
    ClickWith(KeyShift, 3);
    ASSERT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3}));
    // 16 pixels past the end of the name "2.txt", still inside the panel, so the click lands on
    // the panel but on no row.
    int beside = m_dvm->m_left + g_propFont->GetTextWidth("2.txt", INT_MAX) + 16;
    ASSERT_LT(beside, m_dvm->m_left + m_dvm->m_width);
    Click(beside, RowY(2));
    EXPECT_EQ(m_dvm->RowAt(beside, RowY(2)), -1);
    // Such a click falls back to the current document's row, row 1 from the first click.
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});
}

TEST_F(FileListPanelTest, RightClickOnUnselectedRowActivatesOnSelectedKeepsTheSelection)
{
    OpenAll({"1.txt", "2.txt", "3.txt"});
    ClickRow(1);
    ClickWith(KeyShift, 2);
    // Right-clicking a row already selected keeps the selection and moves only the anchor.
    Click(RowX(), RowY(2), true);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(m_dvm->m_anchorRow, 2) << "the menu's row";
    auto* menuBar = dynamic_cast<MenuBar*>(m_gui->FindByName("MenuBar"));
    ASSERT_NE(menuBar, nullptr);
    EXPECT_EQ(menuBar->m_contextMenu, m_dvm->m_fileMenu);
    CloseMenu();
    Click(RowX(), RowY(3), true);
    EXPECT_EQ(SelectedRows(), std::vector<int>{3});
    EXPECT_EQ(m_dvm->m_currentDoc, 2);
    CloseMenu();
    // The file menu's "Close" closes every selected document.
    ClickRow(1);
    ClickWith(KeyShift, 2);
    // Rows 1 and 2 are selected, so two of the three documents close.
    Do("CloseAllSelected");
    EXPECT_EQ(m_dvm->GetDocCount(), 1);
}

TEST_F(FileListPanelTest, CopyFilenamesPutsTheSelectedPathsInRowOrder)
{
    OpenAll({"1.txt", "2.txt", "3.txt"});
    ClickRow(3);
    // Row 3 was clicked first, yet the text lists row 1 before row 3: the order is the rows', not
    // the clicks', and every path ends in a newline.
    ClickWith(KeyCtrl, 1);
    char* text = m_dvm->SelectedFilenames();
    EXPECT_EQ(std::string(text), m_files.File("1.txt") + "\n" + m_files.File("3.txt") + "\n");
    free(text);
    Do("CopyAllSelectedFilenamesToClipboard");
}

TEST_F(FileListPanelTest, MarkersWidenTheSelectionBoxOfAnUnsavedDocument)
{
    OpenAll({"1.txt"});
    BackBuffer& buffer = g_windowManager->GetBackBuffer();
    int left = m_dvm->m_left + 9;
    int width = g_propFont->GetTextWidth("1.txt", INT_MAX);
    // The name starts 9 pixels in; the plain box starts 5 before it and spans the name plus 10, so
    // this x lies 4 pixels right of it.
    int probeX = left - 5 + width + 10 + 4;  // just right of the plain box
    int probeY = RowY(1);
    // The clip covers the whole back buffer so Render draws every pixel probed.
    SetClipRect(0, 0, buffer.Width(), buffer.Height());
    m_dvm->Render();
    uint32_t plain = buffer.GetPixel(probeX, probeY);
    // After Modify(0) the document has unsaved changes and its widened box covers the probe pixel.
    Modify(0);
    m_dvm->Render();
    uint32_t marked = buffer.GetPixel(probeX, probeY);
    EXPECT_NE(plain, marked);
    EXPECT_EQ(marked, m_gui->m_selectionBlockColour.ToPixel());
}

TEST_F(FileListPanelTest, FolderRowOpensTheFolderMenu)
{
    OpenAll({"1.txt"});
    Click(RowX(), RowY(0), true);
    auto* menuBar = dynamic_cast<MenuBar*>(m_gui->FindByName("MenuBar"));
    ASSERT_NE(menuBar, nullptr);
    EXPECT_EQ(menuBar->m_contextMenu, m_dvm->m_dirMenu);
    EXPECT_EQ(m_dvm->m_anchorRow, 0);
    CloseMenu();
}

TEST_F(FileListPanelTest, ContextMenuKeyWithoutDocumentsDoesNothing)
{
    Frame();
    m_gui->m_focus = m_dvm;
    Send(WindowMessageType::KeyDown, 93);
    Send(WindowMessageType::KeyUp, 93);
    Frame();
    // With no documents there are no rows, so the key leaves the anchor at -1 and no fatal assert
    // is reported.
    EXPECT_EQ(m_dvm->m_anchorRow, -1);
    EXPECT_FALSE(FatalAssertReported());
}

TEST_F(FileListPanelTest, ScrollBarAppearsWithALongListAndTheWheelScrolls)
{
    for (int i = 0; i < 80; ++i)
        m_dvm->Open(MakeFile("f" + std::to_string(100 + i) + ".txt").c_str());
    m_dvm->Activate(0);
    Frame();
    // The scroll bar is hidden exactly when all rows fit in the panel's height.
    EXPECT_TRUE(m_dvm->m_scrollBar->IsHidden() ==
                (m_dvm->m_rows.Size() * m_dvm->RowHeight() <= m_dvm->m_height));
    ASSERT_FALSE(m_dvm->m_scrollBar->IsHidden());
    m_gui->m_focus = m_dvm;
    Send(WindowMessageType::MouseMove, 0, RowX(), RowY(1));
    Send(WindowMessageType::MouseWheel, -120 * 3);
    Frame();
    // A wheel delta of -360 moves the target down six row heights, two for each 120.
    EXPECT_EQ(m_dvm->m_scrollTarget, 3 * 2 * m_dvm->RowHeight());
    Do("VScroll", "-1000");
    Frame();
    Frame();
    // Scrolling far above the top stops the position at 0.
    EXPECT_GE(m_dvm->m_scrollPos, 0.0f);
    Do("LastDoc");
    EXPECT_GT(m_dvm->m_scrollTarget, 0.0f) << "the list scrolls to show the current row";
    float target = m_dvm->m_scrollTarget;
    int lastTop = (m_dvm->m_rows.Size() - 1) * m_dvm->RowHeight();
    // LastDoc puts the bottom of the last row at the panel's bottom: with rows of 20, the last row
    // at 1600 and a height of 400, the target is 1220.
    EXPECT_FLOAT_EQ(target, lastTop + m_dvm->RowHeight() - m_dvm->m_height);
}

// At start the current row is scrolled to before the panel has its height: a
// list that fits must still show from its top, without a scroll bar.
TEST_F(FileListPanelTest, AListThatFitsStartsUnscrolledWhenItGetsItsHeightLate)
{
    int left = m_dvm->m_left, top = m_dvm->m_top, width = m_dvm->m_width, height = m_dvm->m_height;
    // With a zero height every row is out of view, so the scroll to the current row happens before
    // the real height arrives.
    m_dvm->SetRect(left, top, width, 0);
    for (int i = 0; i < 3; ++i)
        m_dvm->Open(MakeFile("dir" + std::to_string(i) + "/f.txt").c_str());
    m_dvm->Activate(2);
    m_dvm->SetRect(left, top, width, height);
    ASSERT_LE(m_dvm->m_rows.Size() * m_dvm->RowHeight(), m_dvm->m_height);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(m_dvm->m_scrollTarget, 0.0f);
    EXPECT_EQ(m_dvm->m_scrollPos, 0.0f);
    EXPECT_TRUE(m_dvm->m_scrollBar->IsHidden());
}

TEST_F(FileListPanelTest, SmoothScrollingNeverPassesItsTargetOnSlowFrames)
{
    for (int i = 0; i < 80; ++i)
        m_dvm->Open(MakeFile("f" + std::to_string(100 + i) + ".txt").c_str());
    m_dvm->m_scrollTarget = 500;
    float previous = m_dvm->m_scrollPos;
    // Long and uneven frame times could carry the position past its target in one step; each step
    // must stay at or below 500 and never go back.
    for (double frameTime : {0.3, 1.0, 0.01, 0.3}) {
        m_now += frameTime;
        m_input->AdvanceAt(m_now);
        g_advanceTime = frameTime;
        m_dvm->Advance();
        EXPECT_LE(m_dvm->m_scrollPos, 500.0f);
        EXPECT_GE(m_dvm->m_scrollPos, previous);
        previous = m_dvm->m_scrollPos;
    }
    EXPECT_LE(g_advanceTime, 0.3);
    // Enough normal frames for the position to settle exactly on the target.
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_EQ(m_dvm->m_scrollPos, 500.0f);
}
