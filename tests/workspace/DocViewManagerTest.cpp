// The document list: order, untitled numbering, reuse of open paths, the
// start-up document, activation and recency, and the window title.
#include "WorkspaceTestSupport.h"

#include "gui/KeyCodes.h"
#include "gui/StackingContainer.h"
#include "gui/StatusBar.h"
#include "platform/WindowManager.h"
#include "workspace/WorkspaceSetup.h"

#include <algorithm>

namespace {

// One parameter set for ListOrderTest: the documents are opened in openOrder, and expected gives
// the list order that must result; name becomes the test's suffix through the lambda at the end of
// INSTANTIATE_TEST_SUITE_P.
struct OrderCase {
    const char* name;
    std::vector<std::string> openOrder;  // relative to the test folder; "" = a new untitled document
    std::vector<std::string> expected;   // same names, list order
};

// WorkspaceTest supplies m_dvm, m_files, MakeFile and DocPaths; the parameter interface adds
// GetParam() for the OrderCase.
class ListOrderTest : public WorkspaceTest, public testing::WithParamInterface<OrderCase> {};

std::string Relative(const std::string& full, const std::string& base)
{
    return full.compare(0, base.size() + 1, base + "/") == 0 ? full.substr(base.size() + 1) : full;
}

}  // namespace

// Open returns a negative index on failure, so the ASSERT stops the case before the list is
// compared; an empty name takes the untitled branch instead.
TEST_P(ListOrderTest, UntitledFirstThenByDirectoryAndNameIgnoringCase)
{
    for (const std::string& name : GetParam().openOrder) {
        if (name.empty())
            m_dvm->NewUntitled();
        else
            ASSERT_GE(m_dvm->Open(MakeFile(name).c_str()), 0) << name;
    }
    std::vector<std::string> names;
    for (const std::string& path : DocPaths())
        names.push_back(Relative(path, m_files.Path()));
    EXPECT_EQ(names, GetParam().expected);
}

// In UntitledFirstInCreationOrder, m.txt is opened before either untitled document, yet both
// untitled ones lead the list as 001 then 002. In DirectoryCaseIgnored, plain byte order would put
// "Beta" and "Zed" before "alpha"; the expected order shows letters compared without case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListOrderTest,
    testing::Values(
        OrderCase{"ByName", {"c.txt", "A.txt", "b.txt"}, {"A.txt", "b.txt", "c.txt"}},
        OrderCase{"ByDirectoryFirst", {"b/x.txt", "a/z.txt", "a/y.txt"}, {"a/y.txt", "a/z.txt", "b/x.txt"}},
        OrderCase{"DirectoryCaseIgnored",
                  {"Zed/a.txt", "alpha/b.txt", "Beta/c.txt"},
                  {"alpha/b.txt", "Beta/c.txt", "Zed/a.txt"}},
        OrderCase{"UntitledFirstInCreationOrder",
                  {"m.txt", "", "a.txt", ""},
                  {"*** Untitled ***/001", "*** Untitled ***/002", "a.txt", "m.txt"}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

// Three untitled documents take 001, 002 and 003 at indices 0 to 2; closing index 1 frees 002, and
// the next NewUntitled takes it as the smallest free number. It is still listed after 003, so
// untitled documents keep their creation order rather than their number order.
TEST_F(WorkspaceTest, UntitledNumbersFillTheSmallestGap)
{
    m_dvm->NewUntitled();  // 001
    m_dvm->NewUntitled();  // 002
    m_dvm->NewUntitled();  // 003
    ASSERT_TRUE(m_dvm->Close(1, true));
    m_dvm->NewUntitled();
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{"*** Untitled ***/001", "*** Untitled ***/003",
                                                    "*** Untitled ***/002"}));
    // Index 2 is the new 002, so it is closed before index 0 (001); closing index 0 first would
    // shift the indices. Only 003 then remains, and the next untitled document takes 001, which
    // leaves two documents.
    ASSERT_TRUE(m_dvm->Close(2, true));
    ASSERT_TRUE(m_dvm->Close(0, true));
    m_dvm->NewUntitled();
    EXPECT_EQ(CurrentPath(), "*** Untitled ***/001");
    EXPECT_EQ(m_dvm->m_docs.Size(), 2);
}

TEST_F(WorkspaceTest, OpeningAnOpenPathReusesItsDocumentThroughAnySpelling)
{
    std::string path = MakeFile("dir/a.txt");
    int first = m_dvm->Open(path.c_str());
    // A doubled slash, "dir/.." and "." all resolve to the same file, so Open must return the
    // index of the document already open.
    std::string spelled = m_files.Path() + "//dir/../dir/./a.txt";
    EXPECT_EQ(m_dvm->Open(spelled.c_str()), first);
    EXPECT_EQ(m_dvm->GetDocCount(), 1);
    // Exact case: on Linux another spelling of the letters is another file.
    MakeFile("dir/A.txt");
    // Open returns -1 on failure, so any other value here means a second document was added for
    // A.txt.
    EXPECT_NE(m_dvm->Open((m_files.Path() + "/dir/A.txt").c_str()), -1);
    EXPECT_EQ(m_dvm->GetDocCount(), 2);
}

TEST_F(WorkspaceTest, ReopeningReloadsOnlyAChangedDocument)
{
    std::string path = MakeFile("a.txt", "one\n");
    int index = m_dvm->OpenAndActivate(path.c_str());
    Document* document = m_dvm->GetDocument(index);
    document->SetCursor(2, 0, false);
    m_dvm->Open(path.c_str());
    // The same Document pointer at the same index shows that reopening an unchanged file kept the
    // existing object.
    EXPECT_EQ(m_dvm->GetDocument(index), document) << "an unchanged document is not reloaded";

    // "no" is the reply to any question the reopen asks. The expected line "onedit e" shows Modify
    // inserting "edit " at the cursor: "on" + "edit " + "e".
    SetAnswers("no");
    Modify(index);
    m_dvm->Open(path.c_str());
    EXPECT_TRUE(m_dvm->GetDocument(m_dvm->FindByPath(path.c_str()))->IsModified())
        << "unsaved changes of an unchanged file are kept";
    EXPECT_STREQ(m_dvm->GetDocument(m_dvm->FindByPath(path.c_str()))->GetLine(0), "onedit e");
}

TEST_F(WorkspaceTest, TheStartupDocumentIsReplacedUnlessEdited)
{
    // With no command-line path, start-up creates one untitled document and marks it as
    // replaceable.
    SetUpWorkspace(nullptr);
    ASSERT_EQ(DocPaths(), (std::vector<std::string>{"*** Untitled ***/001"}));
    EXPECT_TRUE(m_dvm->m_replaceStartupDoc);
    std::string a = MakeFile("a.txt");
    m_dvm->OpenAndActivate(a.c_str());
    EXPECT_EQ(DocPaths(), std::vector<std::string>{a});

    // The second half starts from a fresh start-up document. Once it is edited, it stays at the
    // front and a.txt is added after it.
    m_dvm->CloseAll();
    SetUpWorkspace(nullptr);
    Modify(0);
    m_dvm->OpenAndActivate(a.c_str());
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{"*** Untitled ***/001", a}));
}

TEST_F(WorkspaceTest, StartupOpensTheCommandLinePathWithoutAnUntitledDocument)
{
    // The space in the name checks that the command-line path is opened as one path.
    std::string a = MakeFile("a b.txt");
    SetUpWorkspace(a.c_str());
    EXPECT_EQ(DocPaths(), std::vector<std::string>{a});
    EXPECT_EQ(CurrentPath(), a);
    EXPECT_EQ(g_windowManager->m_fileOpenTarget, m_dvm);
}

// After two activations, the inner stacking container must hold the current view exactly once and
// no placeholder child. The view must also have the focus and be the window named "CurrentDoc".
TEST_F(WorkspaceTest, ActivateShowsTheViewInTheContainerAndFocusesIt)
{
    int a = m_dvm->Open(MakeFile("a.txt").c_str());
    int b = m_dvm->Open(MakeFile("b.txt").c_str());
    m_dvm->Activate(a);
    m_dvm->Activate(b);
    auto* inner = dynamic_cast<StackingContainer*>(m_gui->FindByName("DocContainerInner"));
    ASSERT_NE(inner, nullptr);
    int views = 0;
    for (int i = 0; i < inner->ChildCount(); ++i) {
        GuiWindow* child = inner->GetChild(i);
        EXPECT_FALSE(EqualsNoCase(child->m_windowName, DocViewManager::kBlankName));
        if (child == m_dvm->CurrentView())
            ++views;
    }
    EXPECT_EQ(views, 1);
    EXPECT_EQ(m_gui->m_focus, m_dvm->CurrentView());
    EXPECT_EQ(m_gui->FindByName("CurrentDoc"), m_dvm->CurrentView());
    // A height above 20 shows that the container gave the view a real size rather than leaving it
    // unlaid.
    EXPECT_GT(m_dvm->CurrentView()->m_height, 20) << "the container laid the view out";
}

// Closing the only document leaves m_currentDoc at -1, brings back the placeholder window, gives
// the focus to the manager and returns the title to the bare program name.
TEST_F(WorkspaceTest, ClosingTheLastDocumentShowsThePlaceholder)
{
    m_dvm->OpenAndActivate(MakeFile("a.txt").c_str());
    Frame();
    EXPECT_EQ(g_windowManager->m_fileOpenTarget, m_dvm);
    Do("Close");
    Frame();
    EXPECT_EQ(m_dvm->GetDocCount(), 0);
    EXPECT_EQ(m_dvm->m_currentDoc, -1);
    EXPECT_NE(m_gui->FindByName(DocViewManager::kBlankName), nullptr);
    EXPECT_EQ(m_gui->m_focus, m_dvm);
    EXPECT_STREQ(m_dvm->m_title, "Vellix");
}

// While Ctrl is held, NextDoc moves along the recency list without reordering it. Releasing Ctrl
// makes the reached document the most recent.
TEST_F(WorkspaceTest, NextDocWalksBackThroughRecencyWhileCtrlIsHeld)
{
    std::string a = MakeFile("a.txt"), b = MakeFile("b.txt"), c = MakeFile("c.txt");
    m_dvm->OpenAndActivate(a.c_str());
    m_dvm->OpenAndActivate(b.c_str());
    m_dvm->OpenAndActivate(c.c_str());  // recency: c, b, a
    Send(WindowMessageType::KeyDown, KeyCtrl);
    Frame();
    Do("NextDoc");
    Frame();
    EXPECT_EQ(CurrentPath(), b);
    Do("NextDoc");
    Frame();
    EXPECT_EQ(CurrentPath(), a) << "the third most recent";
    Send(WindowMessageType::KeyUp, KeyCtrl);
    Frame();
    // Committed: a is now the most recent, so one step goes back to c.
    EXPECT_EQ(m_dvm->NthMostRecent(0), m_dvm->FindByPath(a.c_str()));
    Send(WindowMessageType::KeyDown, KeyCtrl);
    Frame();
    Do("NextDoc");
    EXPECT_EQ(CurrentPath(), c);
    Do("PrevDoc");
    EXPECT_EQ(CurrentPath(), a);
    Send(WindowMessageType::KeyUp, KeyCtrl);
    Frame();
}

// With three documents and c current at index 2, CursorDown wraps to 0 and CursorUp from 0 wraps
// back to 2; each moves the focus to the manager.
TEST_F(WorkspaceTest, CursorCommandsWrapAndGiveTheManagerTheFocus)
{
    m_dvm->Open(MakeFile("a.txt").c_str());
    m_dvm->Open(MakeFile("b.txt").c_str());
    m_dvm->OpenAndActivate(MakeFile("c.txt").c_str());
    Do("CursorDown");
    EXPECT_EQ(m_dvm->m_currentDoc, 0);
    EXPECT_EQ(m_gui->m_focus, m_dvm);
    Do("CursorUp");
    EXPECT_EQ(m_dvm->m_currentDoc, 2);
    Do("FirstDoc");
    EXPECT_EQ(m_dvm->m_currentDoc, 0);
    Do("LastDoc");
    EXPECT_EQ(m_dvm->m_currentDoc, 2);
}

TEST_F(WorkspaceTest, CommandsOnAnEmptyListDoNothing)
{
    // Every listed command runs with no documents open. Passing means none crashed and none added
    // a document.
    for (const char* command :
         {"NextDoc", "PrevDoc", "CursorUp", "CursorDown", "FirstDoc", "LastDoc", "Close", "Save", "ReloadDoc",
          "SaveWithDialog", "CloseAll", "CloseAllSelected"})
        Do(command);
    EXPECT_EQ(m_dvm->GetDocCount(), 0);
    // An unknown command name gives a null result.
    char* result = Command("NoSuchCommand");
    EXPECT_EQ(result, nullptr);
}

TEST_F(WorkspaceTest, TitleShowsUnsavedAndChangedOnDiskMarkers)
{
    std::string path = MakeFile("t.txt", "x\n");
    m_dvm->OpenAndActivate(path.c_str());
    Frame();
    // The title format is "Vellix - [path]"; " *" is added for unsaved edits and "!" after it for
    // a file changed on disk.
    EXPECT_EQ(std::string(m_dvm->m_title), "Vellix - [" + path + "]");
    Modify(0);
    Frame();
    EXPECT_EQ(std::string(m_dvm->m_title), "Vellix - [" + path + " *]");
    // Another program changes the file (a different modification time).
    WriteFile(path, "changed\n");
    Document* document = m_dvm->GetDocument(0);
    // The rewrite may land within the same second as the open, so shifting the stored stamp back
    // by 100 seconds makes it differ from the file's time in every case.
    document->m_diskStamp.modSeconds -= 100;
    Frame();
    EXPECT_EQ(std::string(m_dvm->m_title), "Vellix - [" + path + " *!]");
}

TEST_F(WorkspaceTest, SpecialNamesOpenTheUserFiles)
{
    // The special name "$USER_KEYS_CONFIG" opens the keys file in the home folder, which is
    // written first so that the open succeeds.
    WriteFile(m_home.File("user_keys_config.txt"), "# keys\n");
    Do("Open", "$USER_KEYS_CONFIG");
    EXPECT_EQ(CurrentPath(), m_home.File("user_keys_config.txt"));
}

TEST_F(WorkspaceTest, EveryFrameStepsRunWhileThePanelIsHidden)
{
    m_dvm->OpenAndActivate(MakeFile("a.txt").c_str());
    // With the panel hidden, one Frame must still open the handed-over path and update the title.
    m_dvm->m_hiddenState = GuiWindow::Hidden;
    std::string b = MakeFile("b.txt");
    m_dvm->AddPendingOpen(b.c_str());
    Frame();
    EXPECT_EQ(CurrentPath(), b) << "the handed-over path was opened";
    EXPECT_EQ(std::string(m_dvm->m_title), "Vellix - [" + b + "]");
}

TEST_F(WorkspaceTest, StatusBarFieldsDescribeTheCurrentDocument)
{
    SetUpWorkspace(nullptr);
    ASSERT_NE(g_statusBar, nullptr);
    ASSERT_NE(g_statusBar->m_source, nullptr);
    // The file holds 1234 'x' + "\r\n" + "second" + "\r\n" = 1244 bytes, shown as "Size: 1,244".
    // The CRLF endings give "DOS", and the empty line after the final CRLF makes 3 lines.
    std::string text(1234, 'x');
    std::string path = MakeFile("s.txt", text + "\r\nsecond\r\n");
    m_dvm->OpenAndActivate(path.c_str());
    Document* document = m_dvm->GetDocument(m_dvm->m_currentDoc);
    document->SetCursor(0, 1, false);
    document->SetCursor(3, 1, true);
    char fields[StatusBarSource::kMaxFields][StatusBarSource::kFieldSize];
    // GetDocumentFields fills up to kMaxFields strings of kFieldSize each and returns how many it
    // filled.
    int count = g_statusBar->m_source->GetDocumentFields(*g_statusBar, fields, StatusBarSource::kMaxFields);
    std::vector<std::string> got(fields, fields + count);
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0], "Ln 2, Col 4");
    EXPECT_EQ(got[1].rfind("Modified: ", 0), 0u);
    EXPECT_EQ(got[2], "Size: 1,244");
    EXPECT_EQ(got[3], "DOS");
    EXPECT_EQ(got[4], "Tabs: 4");
    EXPECT_EQ(got[5], "Lines: 3");
    EXPECT_EQ(got[6], "Bytes 3, Lines 1");
}
