// Closing with its question, group closes, reloading, saving and the exit questions.
#include "WorkspaceTestSupport.h"

#include "gui/StatusBar.h"

#include <sys/stat.h>
#include "workspace/RecentFiles.h"

namespace {

// Tests closing, saving, reloading and exiting with unsaved documents. SetAnswers queues the
// replies to the questions the document manager asks, and the questions are read back from
// captured stderr or the status bar. Modify puts edits into a document so closing, saving or
// exiting has something to ask about. Each CloseCase pairs an answer with whether the document
// closed and whether its file was written. A closed file must land first in the recent files list,
// which each case clears afterwards.
struct CloseCase {
    const char* answer;
    bool closed;
    bool fileWritten;
};

class ClosePromptTest : public WorkspaceTest, public testing::WithParamInterface<CloseCase> {};

}  // namespace

TEST_P(ClosePromptTest, EachAnswerOfTheQuestion)
{
    std::string path = MakeFile("a.txt", "old\n");
    m_dvm->OpenAndActivate(path.c_str());
    Modify(0);
    SetAnswers(GetParam().answer);
    testing::internal::CaptureStderr();
    bool closed = m_dvm->Close(0, true);
    std::string asked = testing::internal::GetCapturedStderr();
    EXPECT_NE(asked.find("Save changes to " + path), std::string::npos);
    EXPECT_EQ(closed, GetParam().closed);
    // Yes and no both close the document; only cancel keeps it open.
    EXPECT_EQ(m_dvm->GetDocCount(), closed ? 0 : 1);
    EXPECT_EQ(ReadFile(path) != "old\n", GetParam().fileWritten);
    // Only a closed file goes to the top of the recent list, and clearing it keeps the next case
    // from seeing this one.
    EXPECT_EQ(g_recentFiles.Size() > 0 && std::string(g_recentFiles.Get(0)) == path, closed);
    g_recentFiles.Clear();
}

INSTANTIATE_TEST_SUITE_P(Answers, ClosePromptTest,
                         testing::Values(CloseCase{"yes", true, true}, CloseCase{"no", true, false},
                                         CloseCase{"cancel", false, false}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return info.param.answer; });

TEST_F(WorkspaceTest, YesOnAnUntitledDocumentWhoseDialogIsCancelledKeepsItOpen)
{
    // The environment variable names a script that exits 1, so the save dialog for the untitled
    // document counts as cancelled and the close with yes gives up.
    WriteFile(m_files.File("cancel.sh"), "#!/bin/sh\nexit 1\n");
    chmod(m_files.File("cancel.sh").c_str(), 0755);
    setenv("VELLIX_FILE_DIALOG", m_files.File("cancel.sh").c_str(), 1);
    m_dvm->NewUntitled();
    Modify(0);
    SetAnswers("yes");
    EXPECT_FALSE(m_dvm->Close(0, true));
    EXPECT_EQ(m_dvm->GetDocCount(), 1);
}

TEST_F(WorkspaceTest, CloseAllStopsAtTheFirstCancelledQuestion)
{
    std::string a = MakeFile("a.txt"), b = MakeFile("b.txt"), c = MakeFile("c.txt");
    for (const std::string& path : {a, b, c})
        m_dvm->Open(path.c_str());
    // The close of a goes through, then the cancelled question on b stops the loop, so b and c
    // stay.
    Modify(1);
    SetAnswers("cancel");
    Do("CloseAll");
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{b, c}));
}

TEST_F(WorkspaceTest, CloseAllSelectedClosesTheOthersWhenOneIsCancelled)
{
    std::string a = MakeFile("a.txt"), b = MakeFile("b.txt"), c = MakeFile("c.txt");
    for (const std::string& path : {a, b, c})
        m_dvm->Open(path.c_str());
    m_dvm->Activate(0);
    Modify(1);
    // Every document row is selected and folder rows are left out.
    for (int i = 0; i < m_dvm->m_rows.Size(); ++i)
        m_dvm->m_rows.GetData(i)->m_selected = !m_dvm->m_rows.GetData(i)->IsFolder();
    SetAnswers("cancel");
    Do("CloseAllSelected");
    EXPECT_EQ(DocPaths(), std::vector<std::string>{b});
    // After the closes, the anchor row is the row of the current document.
    EXPECT_EQ(m_dvm->m_anchorRow, m_dvm->FindRowOfDoc(m_dvm->m_currentDoc));
}

TEST_F(WorkspaceTest, CloseAllInFolderClosesTheFilesUnderTheFolderRow)
{
    std::string a = MakeFile("one/a.txt"), b = MakeFile("one/b.txt"), c = MakeFile("two/c.txt");
    for (const std::string& path : {a, b, c})
        m_dvm->Open(path.c_str());
    m_dvm->m_anchorRow = 0;  // the folder row of "one"
    Do("CloseAllInFolder");
    EXPECT_EQ(DocPaths(), std::vector<std::string>{c});
}

TEST_F(WorkspaceTest, SaveAsMovesTheDocumentToItsNewPlace)
{
    std::string z = MakeFile("z.txt", "zz\n");
    std::string m = MakeFile("m.txt");
    m_dvm->Open(m.c_str());
    m_dvm->OpenAndActivate(z.c_str());
    Modify(1);
    std::string target = m_files.File("a.txt");
    Do("SaveAs", target.c_str());
    // a.txt now comes before m.txt in the list, while z.txt itself is left as it was on disk.
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{target, m}));
    EXPECT_EQ(CurrentPath(), target);
    EXPECT_EQ(ReadFile(target), "edit zz\n");
    EXPECT_EQ(ReadFile(z), "zz\n");
    EXPECT_FALSE(m_dvm->GetDocument(0)->IsModified());
    EXPECT_TRUE(m_dvm->m_saveListPending);
}

TEST_F(WorkspaceTest, SaveAsRefusalsAndFailures)
{
    std::string a = MakeFile("a.txt", "a\n");
    std::string existing = MakeFile("existing.txt", "keep\n");
    m_dvm->OpenAndActivate(a.c_str());
    testing::internal::CaptureStderr();
    // Saving under the name of a document that is already open is refused with a message.
    EXPECT_FALSE(m_dvm->SaveAs(0, a.c_str()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("A file with that name is already open."),
              std::string::npos);

    // A cancelled overwrite question leaves the existing file untouched.
    SetAnswers("cancel");
    EXPECT_FALSE(m_dvm->SaveAs(0, existing.c_str()));
    EXPECT_EQ(ReadFile(existing), "keep\n");

    std::string nowhere = m_files.File("missing-dir/b.txt");
    // A folder that does not exist fails the write; the status bar shows the system error and the
    // document keeps its old path.
    EXPECT_FALSE(m_dvm->SaveAs(0, nowhere.c_str()));
    ASSERT_NE(g_statusBar, nullptr);
    EXPECT_EQ(std::string(g_statusBar->GetMessage()),
              "Couldn't save file " + nowhere + ": No such file or directory");
    EXPECT_EQ(CurrentPath(), a) << "a failed write keeps the old name";

    // With ok the existing file is overwritten with the document's text.
    SetAnswers("ok");
    EXPECT_TRUE(m_dvm->SaveAs(0, existing.c_str()));
    EXPECT_EQ(ReadFile(existing), "a\n");
}

TEST_F(WorkspaceTest, SaveAsksBeforeOverwritingAFileChangedOnDisk)
{
    std::string path = MakeFile("a.txt", "mine\n");
    m_dvm->OpenAndActivate(path.c_str());
    WriteFile(path, "theirs\n");
    // Moving the stored time back 100 s makes the file on disk newer than the copy that was read,
    // so Save asks before writing.
    m_dvm->GetDocument(0)->m_diskStamp.modSeconds -= 100;
    SetAnswers("no");
    EXPECT_FALSE(m_dvm->Save(0));
    EXPECT_EQ(ReadFile(path), "theirs\n");
    SetAnswers("yes");
    EXPECT_TRUE(m_dvm->Save(0));
    EXPECT_EQ(ReadFile(path), "mine\n");
}

TEST_F(WorkspaceTest, ReloadDocKeepsCursorAndScrollAndReportsIt)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\n";
    std::string path = MakeFile("r.txt", text);
    m_dvm->OpenAndActivate(path.c_str());
    m_dvm->GetDocument(0)->SetCursor(3, 120, false);
    // The scroll is set to 900.5 and comes back as 900.0 after the reload.
    m_dvm->CurrentView()->m_vScrollPos = m_dvm->CurrentView()->m_vScrollTarget = 900.5f;
    WriteFile(path, "new first line\n" + text);
    Do("ReloadDoc");
    ASSERT_EQ(m_dvm->GetDocCount(), 1);
    EXPECT_STREQ(m_dvm->GetDocument(0)->GetLine(0), "new first line");
    EXPECT_EQ(m_dvm->GetDocument(0)->m_cursorY, 120);
    EXPECT_EQ(m_dvm->GetDocument(0)->m_cursorX, 3);
    EXPECT_EQ(m_dvm->CurrentView()->m_vScrollTarget, 900.0f);
    EXPECT_EQ(m_dvm->CurrentView(), m_gui->FindByName("CurrentDoc"));
    EXPECT_STREQ(g_statusBar->GetMessage(), "r.txt reloaded");
}

TEST_F(WorkspaceTest, ReloadQuestionsAndRefusals)
{
    std::string path = MakeFile("a.txt", "disk\n");
    m_dvm->OpenAndActivate(path.c_str());
    Modify(0);
    // No to the discard question keeps the edits and reports why on the status bar.
    SetAnswers("no");
    testing::internal::CaptureStderr();
    Do("ReloadDoc");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Your unsaved changes to it will be discarded."),
              std::string::npos);
    EXPECT_STREQ(g_statusBar->GetMessage(), "Can't reload without abandoning changes");
    EXPECT_TRUE(m_dvm->GetDocument(0)->IsModified());

    SetAnswers("yes");
    Do("ReloadDoc");
    EXPECT_STREQ(m_dvm->GetDocument(0)->GetLine(0), "disk");
    EXPECT_FALSE(m_dvm->GetDocument(0)->IsModified());

    // An untitled document has no file to read back.
    m_dvm->NewUntitled();
    Do("ReloadDoc");
    EXPECT_STREQ(g_statusBar->GetMessage(), "Can't reload: file does not exist in the filesystem");
}

TEST_F(WorkspaceTest, ReloadAllLeavesUnchangedDocumentsAlone)
{
    std::string a = MakeFile("a.txt", "a\n"), b = MakeFile("b.txt", "b\n");
    m_dvm->Open(a.c_str());
    m_dvm->Open(b.c_str());
    Document* unchanged = m_dvm->GetDocument(0);
    WriteFile(b, "b2\n");
    // Only b's stamp is made older, so only b is reloaded and a's Document stays the same object.
    m_dvm->GetDocument(1)->m_diskStamp.modSeconds -= 100;
    Do("ReloadAll");
    EXPECT_EQ(m_dvm->GetDocument(0), unchanged);
    EXPECT_STREQ(m_dvm->GetDocument(1)->GetLine(0), "b2");
}

TEST_F(WorkspaceTest, ExitQuestionsCancelKeepsTheProgramRunning)
{
    std::string a = MakeFile("a.txt", "a\n"), b = MakeFile("b.txt", "b\n");
    m_dvm->Open(a.c_str());
    m_dvm->OpenAndActivate(b.c_str());
    Modify(0);
    Modify(1);
    // The answers in order are ask for each document, no for the first, and cancel for the second;
    // cancel stops the exit and drops the earlier no.
    SetAnswers("ask for each,no,cancel");
    m_gui->RequestExit();
    Frame();
    EXPECT_FALSE(m_gui->IsExiting());
    EXPECT_FALSE(m_dvm->GetDocument(0)->m_declinedSave) << "Cancel forgets earlier answers";
    EXPECT_FALSE(PathExists(m_home.File("opened_files.prj")) &&
                 ReadFile(m_home.File("opened_files.prj")).find("exit") != std::string::npos);

    // This time it is no for a and yes for b, so only b is written, the exit goes on, and b is
    // listed in opened_files.prj.
    SetAnswers("ask for each,no,yes");
    m_gui->RequestExit();
    Frame();
    EXPECT_TRUE(m_gui->IsExiting());
    EXPECT_EQ(ReadFile(a), "a\n");
    EXPECT_EQ(ReadFile(b), "edit b\n");
    EXPECT_NE(ReadFile(m_home.File("opened_files.prj")).find(b), std::string::npos);
}

TEST_F(WorkspaceTest, ExitQuestionsAreAskedWhileThePanelIsHidden)
{
    m_dvm->OpenAndActivate(MakeFile("a.txt").c_str());
    Modify(0);
    // Even with the panel hidden, the question is asked and cancel stops the exit.
    m_dvm->m_hiddenState = GuiWindow::Hidden;
    SetAnswers("cancel");
    testing::internal::CaptureStderr();
    m_gui->RequestExit();
    Frame();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Save changes to"), std::string::npos);
    EXPECT_FALSE(m_gui->IsExiting());
}
