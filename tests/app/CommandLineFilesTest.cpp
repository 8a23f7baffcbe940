// Files from a command line, this process's own or handed over by a later
// start: the place of the cursor, names that do not exist yet, and the callers
// that wait for their documents to close.
#include "../workspace/WorkspaceTestSupport.h"
#include "WaitingCaller.h"

#include "app/CommandLineFiles.h"
#include "gui/StatusBar.h"
#include "workspace/DocumentStatusSource.h"

#include <algorithm>
#include <filesystem>

namespace {

// The line and column as given on the command line, and the expected cursor as a 0-based line and
// a byte index.
struct PlaceCase {
    const char* name;
    int line;
    int column;
    int cursorY;  // from 0
    int cursorX;  // byte index
};

class CommandLinePlaceTest : public WorkspaceTest, public testing::WithParamInterface<PlaceCase> {};

}  // namespace

TEST_P(CommandLinePlaceTest, PutsTheCursorThere)
{
    // Line 2 holds a two-byte character, so a column counts characters, not bytes.
    std::string path = MakeFile("place.c", "first\n\xC3\xA9t\xC3\xA9 line\nthird\n");
    const PlaceCase& c = GetParam();
    // OpenAt answers the path it opened.
    EXPECT_EQ(CommandLineFiles::OpenAt(path.c_str(), c.line, c.column), path);
    Document* document = m_dvm->GetDocument(m_dvm->m_currentDoc);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(CurrentPath(), path);
    EXPECT_EQ(document->m_cursorY, c.cursorY);
    EXPECT_EQ(document->m_cursorX, c.cursorX);
}

INSTANTIATE_TEST_SUITE_P(Places, CommandLinePlaceTest,
                         testing::Values(PlaceCase{"NoPlace", 0, 0, 0, 0}, PlaceCase{"Line", 3, 0, 2, 0},
                                         PlaceCase{"LineAndColumn", 2, 3, 1, 3},
                                         PlaceCase{"ColumnAfterTwoByteCharacters", 2, 4, 1, 5},
                                         PlaceCase{"ColumnBeyondTheLine", 1, 80, 0, 5},
                                         PlaceCase{"LineBeyondTheEnd", 99, 2, 3, 0},
                                         PlaceCase{"ColumnWithoutLineIsIgnored", 0, 4, 0, 0}),
                         [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

TEST_F(WorkspaceTest, SeveralFilesOpenInOrderWithTheLastOneCurrent)
{
    std::string a = MakeFile("a.c", "1\n2\n3\n"), b = MakeFile("b.c", "1\n2\n3\n4\n");
    CommandLineFiles::OpenAt(a.c_str(), 2, 0);
    CommandLineFiles::OpenAt(b.c_str(), 3, 0);
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(CurrentPath(), b);
    EXPECT_EQ(m_dvm->GetDocument(0)->m_cursorY, 1);
    EXPECT_EQ(m_dvm->GetDocument(1)->m_cursorY, 2);
}

// A name that does not exist yet: an empty document with that path, shown as
// new, and the first save creates the file with exactly the typed bytes.
TEST_F(WorkspaceTest, ANewNameOpensEmptyAndTheFirstSaveCreatesTheFile)
{
    // A path inside the test folder that is never created before the open.
    std::string path = m_files.File("fresh.txt");
    EXPECT_EQ(CommandLineFiles::OpenAt(path.c_str(), 0, 0), path);
    EXPECT_FALSE(PathExists(path)) << "opening created the file";
    EXPECT_EQ(CurrentPath(), path);
    Document* document = m_dvm->GetDocument(m_dvm->m_currentDoc);
    ASSERT_NE(document, nullptr);
    // An empty document still counts one line.
    EXPECT_EQ(document->GetLineCount(), 1);
    EXPECT_FALSE(document->IsModified());

    ASSERT_NE(g_statusBar, nullptr);
    g_statusBar->m_source = &g_documentStatusSource;
    char fields[StatusBarSource::kMaxFields][StatusBarSource::kFieldSize];
    // Reads the fields the document status source gives the status bar, so the test can look for
    // "New file" before and after the save.
    auto statusFields = [&] {
        int count =
            g_statusBar->m_source->GetDocumentFields(*g_statusBar, fields, StatusBarSource::kMaxFields);
        return std::vector<std::string>(fields, fields + count);
    };
    std::vector<std::string> before = statusFields();
    EXPECT_NE(std::find(before.begin(), before.end(), "New file"), before.end());

    document->InsertText("new text");
    SetAnswers("");
    EXPECT_TRUE(m_dvm->Save(m_dvm->m_currentDoc));
    EXPECT_EQ(ReadFile(path), "new text");
    std::vector<std::string> after = statusFields();
    EXPECT_EQ(std::find(after.begin(), after.end(), "New file"), after.end());
    // The safe writer leaves nothing else in the folder.
    int entries = 0;
    // Counts every entry other than the saved file, so a leftover temporary file would make the
    // count non-zero.
    for (const auto& entry : std::filesystem::directory_iterator(m_files.Path()))
        entries += entry.path().filename() == "fresh.txt" ? 0 : 1;
    EXPECT_EQ(entries, 0);
}

// The start-up document that nobody typed into gives way to a new name too.
TEST_F(WorkspaceTest, ANewNameTakesTheUntouchedStartupDocumentsPlace)
{
    // An untitled document marked as the replaceable start-up one is dropped when the new name
    // opens, leaving exactly one document.
    m_dvm->NewUntitled();
    m_dvm->m_replaceStartupDoc = true;
    std::string path = m_files.File("fresh.c");
    CommandLineFiles::OpenAt(path.c_str(), 0, 0);
    EXPECT_EQ(DocPaths(), std::vector<std::string>{path});
}

TEST_F(WorkspaceTest, ANewNameInAMissingFolderIsRefusedWithAMessageNamingTheFolder)
{
    std::string folder = m_files.File("missing");
    std::string path = folder + "/fresh.txt";
    // The refusal goes through a message box, which in tests writes its text to stderr, so the
    // text is captured and searched there.
    SetAnswers("ok");
    testing::internal::CaptureStderr();
    // A refused open answers "", opens no document, and does not create the folder.
    EXPECT_EQ(CommandLineFiles::OpenAt(path.c_str(), 3, 0), "");
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("The folder " + folder + " does not exist"), std::string::npos) << shown;
    EXPECT_EQ(m_dvm->GetDocCount(), 0);
    EXPECT_FALSE(PathExists(folder));
}

// The folder goes away after the new document was opened: saving names it and writes nothing.
TEST_F(WorkspaceTest, SavingIntoAFolderThatWentAwayNamesItAndWritesNothing)
{
    std::string folder = m_files.File("gone");
    std::filesystem::create_directories(folder);
    std::string path = folder + "/fresh.txt";
    CommandLineFiles::OpenAt(path.c_str(), 0, 0);
    m_dvm->GetDocument(m_dvm->m_currentDoc)->InsertText("text");
    // Removing the folder works because it is still empty: opening a new name does not create the
    // file.
    std::filesystem::remove(folder);
    SetAnswers("ok");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_dvm->Save(m_dvm->m_currentDoc));
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("The folder " + folder + " does not exist"), std::string::npos) << shown;
    EXPECT_FALSE(PathExists(folder));
    // The failed save leaves the document modified.
    EXPECT_TRUE(m_dvm->GetDocument(m_dvm->m_currentDoc)->IsModified());
}

namespace {

HandOverFile Waiting(const std::string& path)
{
    HandOverFile file;
    file.path = path.c_str();
    file.wait = true;
    return file;
}

}  // namespace

// Each close lets go only the caller that waits for that document, and only on the next
// AdvanceWaits; WaitCount falls from 2 to 0 as the two documents close.
TEST_F(WorkspaceTest, AWaitingCallerIsLetGoOnlyWhenItsDocumentCloses)
{
    std::string a = MakeFile("a.txt"), b = MakeFile("b.txt");
    CommandLineFiles files;
    WaitingCaller forA, forB;
    ASSERT_GE(forA.caller, 0);
    files.OpenHandedOver(Waiting(a), forA.instance);
    files.OpenHandedOver(Waiting(b), forB.instance);
    // Advanced once with both documents still open, so the test shows that advancing alone lets no
    // caller go.
    files.AdvanceWaits();
    EXPECT_EQ(files.WaitCount(), 2);
    EXPECT_FALSE(forA.LetGo());

    ASSERT_TRUE(m_dvm->Close(m_dvm->FindByPath(b.c_str()), true));
    files.AdvanceWaits();
    EXPECT_TRUE(forB.LetGo());
    EXPECT_FALSE(forA.LetGo());

    ASSERT_TRUE(m_dvm->Close(m_dvm->FindByPath(a.c_str()), true));
    files.AdvanceWaits();
    EXPECT_TRUE(forA.LetGo());
    EXPECT_EQ(files.WaitCount(), 0);
}

TEST_F(WorkspaceTest, AWaitingCallerWhoseFileCannotBeOpenedIsLetGoAtOnce)
{
    CommandLineFiles files;
    WaitingCaller caller;
    SetAnswers("ok");
    testing::internal::CaptureStderr();
    // The folder does not exist, so the file cannot be opened and the caller is let go without any
    // AdvanceWaits call; the capture only keeps the message out of the test output.
    files.OpenHandedOver(Waiting(m_files.File("missing/x.txt")), caller.instance);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(caller.LetGo());
    EXPECT_EQ(files.WaitCount(), 0);
}
