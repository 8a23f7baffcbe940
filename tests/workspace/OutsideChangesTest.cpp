// Files that other programs change, replace or delete while they are open, and
// what the manager asks before it overwrites or reloads them.
#include "WorkspaceTestSupport.h"

#include "gui/StatusBar.h"
#include "platform/FileHelpers.h"

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs one manager step and answers the message boxes it showed.
std::string Shown(const std::function<void()>& step)
{
    // Message boxes print to stderr under test, so the captured text records what the step asked;
    // an empty result means it asked nothing. The answers given are the ones queued with
    // SetAnswers before the call.
    testing::internal::CaptureStderr();
    step();
    return testing::internal::GetCapturedStderr();
}

// Returns first followed by count numbered lines, e.g. Lines(2, "x\n") is "x\nline 0\nline 1\n".
std::string Lines(int count, const std::string& first = "")
{
    std::string text = first;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

// Writes a new file beside the path and renames it over the path, as git does.
void ReplaceByRename(const std::string& path, const std::string& text)
{
    WriteFile(path + ".new", text);
    // After the rename the path names a different file, not the old one rewritten in place.
    fs::rename(path + ".new", path);
}

}  // namespace

// Modify puts "edit " before the first line, as the checks read. Reopening a path that is already
// open only activates its document: no question, no reload, edits kept.
TEST_F(WorkspaceTest, OpeningAnOpenPathOnlyActivatesItAndKeepsItsEdits)
{
    std::string a = MakeFile("a.txt", "disk\n"), b = MakeFile("b.txt");
    m_dvm->OpenAndActivate(a.c_str());
    Modify(0);
    m_dvm->OpenAndActivate(b.c_str());
    // Two "no" answers wait for questions that should not come; the empty capture shows none was
    // asked.
    SetAnswers("no,no");
    std::string shown = Shown([&] { m_dvm->OpenAndActivate(a.c_str()); });
    EXPECT_EQ(shown, "");
    EXPECT_EQ(CurrentPath(), a);
    EXPECT_STREQ(m_dvm->GetDocument(0)->GetLine(0), "edit disk");
    EXPECT_TRUE(m_dvm->GetDocument(0)->IsModified());
}

TEST_F(WorkspaceTest, OpeningAPathChangedOnDiskAsksBeforeDiscardingEdits)
{
    std::string a = MakeFile("a.txt", "disk\n");
    m_dvm->OpenAndActivate(a.c_str());
    Modify(0);
    // The disk now differs from the text the document was opened with, while the document also has
    // unsaved edits.
    WriteFile(a, "theirs\n");

    SetAnswers("no");
    std::string shown = Shown([&] { m_dvm->OpenAndActivate(a.c_str()); });
    EXPECT_NE(shown.find("Reload " + a + " from disk?\nYour unsaved changes to it will be discarded."),
              std::string::npos)
        << shown;
    EXPECT_STREQ(m_dvm->GetDocument(0)->GetLine(0), "edit disk");

    // This time the answer is yes: the document takes the disk text and is no longer modified.
    SetAnswers("yes");
    m_dvm->OpenAndActivate(a.c_str());
    EXPECT_STREQ(m_dvm->GetDocument(0)->GetLine(0), "theirs");
    EXPECT_FALSE(m_dvm->GetDocument(0)->IsModified());
}

// After the first save the file holds "edit mine"; another program appends a line, a second edit
// makes the document "edit edit mine", and refusing the question leaves the file with the other
// program's line.
TEST_F(WorkspaceTest, SaveAsksAboutAnAppendRightAfterItsOwnSave)
{
    std::string path = MakeFile("a.txt", "mine\n");
    m_dvm->OpenAndActivate(path.c_str());
    Modify(0);
    ASSERT_TRUE(m_dvm->Save(0));
    // No time passes between the save and the append, yet the next save must still notice the
    // change.
    WriteFile(path, ReadFile(path) + "appended by another program\n");
    Modify(0);
    SetAnswers("no");
    std::string shown = Shown([&] { EXPECT_FALSE(m_dvm->Save(0)); });
    EXPECT_NE(shown.find("File has been externally modified since it was opened."), std::string::npos);
    EXPECT_EQ(ReadFile(path), "edit mine\nappended by another program\n");
}

// Deleting the file of a document with unsaved edits marks the document; saving it again asks
// first, a no leaves the path absent and a yes writes it back.
TEST_F(WorkspaceTest, DeletedFileIsMarkedAndSavingItAgainAsks)
{
    std::string path = MakeFile("gone.txt", "text\n");
    m_dvm->OpenAndActivate(path.c_str());
    Modify(0);
    fs::remove(path);
    Frame();
    // In the title " *" marks unsaved edits and "!" the deleted file; after the save below both
    // marks are gone.
    EXPECT_EQ(std::string(m_dvm->m_title), "Vellix - [" + path + " *!]");

    SetAnswers("no");
    std::string shown = Shown([&] { EXPECT_FALSE(m_dvm->Save(0)); });
    EXPECT_NE(shown.find(path + " was deleted (or moved) outside the editor. Save it again?"),
              std::string::npos)
        << shown;
    EXPECT_FALSE(PathExists(path));

    SetAnswers("yes");
    EXPECT_TRUE(m_dvm->Save(0));
    EXPECT_EQ(ReadFile(path), "edit text\n");
    Frame();
    EXPECT_EQ(std::string(m_dvm->m_title), "Vellix - [" + path + "]");
}

TEST_F(WorkspaceTest, UnmodifiedDocumentReloadsByItselfKeepingCursorAndScroll)
{
    std::string path = MakeFile("r.txt", Lines(200));
    std::string edited = MakeFile("e.txt", "mine\n");
    m_dvm->OpenAndActivate(edited.c_str());
    Modify(0);
    m_dvm->OpenAndActivate(path.c_str());
    int index = m_dvm->FindByPath(path.c_str());
    m_dvm->GetDocument(index)->SetCursor(3, 120, false);
    // Setting both the position and the target leaves no scroll animation to finish.
    m_dvm->CurrentView()->m_vScrollPos = m_dvm->CurrentView()->m_vScrollTarget = 900.0f;
    for (int i = 0; i < 5; ++i)
        Frame();  // the view settles with the cursor in sight
    // The target is read after the view settles, since it may move to keep the cursor in sight.
    double scroll = m_dvm->CurrentView()->m_vScrollTarget;

    ReplaceByRename(path, Lines(200, "new first line\n"));
    WriteFile(edited, "theirs\n");
    std::string shown = Shown([&] {
        // The new text has one line more than the old, so the count reaching 202 shows the reload
        // happened; the 20 ms sleeps give change detection real time, up to about four seconds in
        // all.
        for (int i = 0; i < 200 && m_dvm->GetDocument(m_dvm->FindByPath(path.c_str()))->GetLineCount() < 202;
             ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    EXPECT_EQ(shown, "");
    Document* reloaded = m_dvm->GetDocument(m_dvm->FindByPath(path.c_str()));
    EXPECT_STREQ(reloaded->GetLine(0), "new first line");
    EXPECT_EQ(reloaded->m_cursorY, 120);
    EXPECT_EQ(reloaded->m_cursorX, 3);
    EXPECT_NEAR(m_dvm->CurrentView()->m_vScrollTarget, scroll, 1.0);
    EXPECT_EQ(CurrentPath(), path);
    // The status bar names the file by its base name only.
    EXPECT_STREQ(g_statusBar->GetMessage(), "r.txt changed on disk and was reloaded");
    // The document with unsaved changes is left for the user to decide.
    Document* mine = m_dvm->GetDocument(m_dvm->FindByPath(edited.c_str()));
    EXPECT_STREQ(mine->GetLine(0), "edit mine");
    EXPECT_TRUE(mine->HasChangedOnDisk());
}

// With AutoReloadUnmodified set to 0 even an unmodified document keeps its old text and is only
// flagged as changed on disk.
TEST_F(WorkspaceTest, AutomaticReloadCanBeTurnedOff)
{
    g_localSettings->SetInt("AutoReloadUnmodified", 0);
    std::string path = MakeFile("r.txt", "old\n");
    m_dvm->OpenAndActivate(path.c_str());
    ReplaceByRename(path, "new\n");
    for (int i = 0; i < 20; ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_STREQ(m_dvm->GetDocument(0)->GetLine(0), "old");
    EXPECT_TRUE(m_dvm->GetDocument(0)->HasChangedOnDisk());
}

// A backup beside the file, named with a leading dot, shows that a save was interrupted. Opening
// the file asks: yes takes the backup's text, no keeps the disk text, and in both cases the backup
// is removed.
TEST_F(WorkspaceTest, CopyLeftByAnInterruptedSaveIsOfferedAtOpen)
{
    struct Case {
        const char* answer;
        const char* text;
    };
    // Each case has its own file name, yes.txt or no.txt, so the two runs share no backup.
    for (const Case& c : {Case{"yes", "complete old text"}, Case{"no", "half writ"}}) {
        SCOPED_TRACE(c.answer);
        std::string path = MakeFile(std::string(c.answer) + ".txt", "half writ\n");
        WriteFile(m_files.File("." + std::string(c.answer) + ".txt.vellix.backup"), "complete old text\n");
        SetAnswers(c.answer);
        std::string shown = Shown([&] { m_dvm->OpenAndActivate(path.c_str()); });
        EXPECT_NE(shown.find("A save of " + path + " was interrupted"), std::string::npos) << shown;
        EXPECT_STREQ(m_dvm->GetDocument(m_dvm->FindByPath(path.c_str()))->GetLine(0), c.text);
        EXPECT_FALSE(PathExists(m_files.File("." + std::string(c.answer) + ".txt.vellix.backup")));
    }
}

// The file is made read-only with mode 0444; root can still write it, so the save asks first: no
// leaves the file as it was, yes overwrites it.
TEST_F(WorkspaceTest, RootIsAskedBeforeWritingAWriteProtectedFile)
{
    // For any other user the write would simply fail instead of asking.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may write a file without write permission";
    std::string path = MakeFile("ro.txt", "protected\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    m_dvm->OpenAndActivate(path.c_str());
    Modify(0);
    SetAnswers("no");
    std::string shown = Shown([&] { EXPECT_FALSE(m_dvm->Save(0)); });
    EXPECT_NE(shown.find(path + " is write-protected"), std::string::npos) << shown;
    EXPECT_EQ(ReadFile(path), "protected\n");
    SetAnswers("yes");
    EXPECT_TRUE(m_dvm->Save(0));
    EXPECT_EQ(ReadFile(path), "edit protected\n");
}

// The path becomes a symbolic link to /dev/full, where every write fails with "No space left on
// device". The error box shows the path and the system's reason on separate lines, the status bar
// joins them with ": ", and the document stays modified.
TEST_F(WorkspaceTest, FailedSaveNamesThePathAndTheReason)
{
    std::string path = MakeFile("full.txt", "x\n");
    m_dvm->OpenAndActivate(path.c_str());
    Modify(0);
    fs::remove(path);
    fs::create_symlink("/dev/full", path);  // the disk is full
    SetAnswers("yes,ok");
    std::string shown = Shown([&] { EXPECT_FALSE(m_dvm->Save(0)); });
    EXPECT_NE(shown.find("Couldn't save file " + path + "\nNo space left on device"), std::string::npos)
        << shown;
    EXPECT_EQ(std::string(g_statusBar->GetMessage()),
              "Couldn't save file " + path + ": No space left on device");
    EXPECT_TRUE(m_dvm->GetDocument(0)->IsModified());
}
