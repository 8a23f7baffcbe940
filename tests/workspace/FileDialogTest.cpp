// The open and save dialogs through a chooser program made by the test, and the
// chooser's command, which never passes through a shell.
#include "WorkspaceTestSupport.h"

#include "platform/SystemReporting.h"
#include "platform/Thread.h"
#include "platform/system/SystemChildProcess.h"
#include "workspace/FileChooser.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test here points VELLIX_FILE_DIALOG at a script in the test folder; the WorkspaceTest
// fixture provides the manager and the folders.
class FileDialogTest : public WorkspaceTest {
protected:
    // A chooser that records its arguments and prints `output`.
    void MakeChooser(const std::string& output)
    {
        // The script writes each argument on its own line into args.txt. It then prints output
        // through a quoted here-document, so any "$" or backquote in the paths is printed
        // literally.
        std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + m_files.File("args.txt") + "'\n" +
                             "cat <<'END'\n" + output + "END\n";
        WriteFile(m_files.File("chooser.sh"), script);
        chmod(m_files.File("chooser.sh").c_str(), 0755);
        setenv("VELLIX_FILE_DIALOG", m_files.File("chooser.sh").c_str(), 1);
    }

    // Frames until the dialog thread has handed its paths over and they are open.
    void WaitForDialog()
    {
        // Polls for up to 2000 × 5 ms while dialog threads are running. The final Frame then opens
        // whatever they handed over.
        for (int i = 0; i < 2000 && m_dvm->m_openDialogs.load() > 0; ++i)
            SleepMilliseconds(5);
        Frame();
    }
};

}  // namespace

TEST_F(FileDialogTest, OpenDialogOpensEveryChosenFileOnTheNextFrame)
{
    std::string a = MakeFile("dir with space/a.txt");
    std::string b = MakeFile("dir with space/b, c.txt");
    m_dvm->OpenAndActivate(a.c_str());
    // The chooser returns b, then a; a is already open, so it is reused rather than added twice.
    MakeChooser(b + "\n" + a + "\n");
    Do("OpenDialog");
    WaitForDialog();
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(CurrentPath(), a) << "the last chosen path is activated last";
    // The chooser is called with "open" and the current document's folder, with a trailing slash.
    EXPECT_EQ(ReadFile(m_files.File("args.txt")), "open\n" + m_files.Path() + "/dir with space/\n");
    EXPECT_EQ(m_dvm->m_pendingOpens.Size(), 0);
}

TEST_F(FileDialogTest, CancelledOpenDialogOpensNothing)
{
    MakeChooser("");
    Do("OpenDialog");
    WaitForDialog();
    EXPECT_EQ(m_dvm->GetDocCount(), 0);
}

TEST_F(FileDialogTest, OpenInThisFolderStartsInTheFolderOfTheRow)
{
    std::string a = MakeFile("one/a.txt");
    std::string b = MakeFile("two/b.txt");
    m_dvm->Open(a.c_str());
    m_dvm->Open(b.c_str());
    MakeChooser("");
    // The anchor row picks which listed entry gives the folder for OpenInThisFolder.
    m_dvm->m_anchorRow = 2;  // the folder row of "two"
    Do("OpenInThisFolder");
    WaitForDialog();
    EXPECT_EQ(ReadFile(m_files.File("args.txt")), "open\n" + m_files.Path() + "/two/\n");
}

TEST_F(FileDialogTest, SaveDialogSavesAnUntitledDocumentUnderTheChosenName)
{
    // The chosen name contains shell syntax; if the path passed through a shell, a file named
    // "injected" would appear.
    std::string target = m_files.File("saved; $(touch injected).txt");
    MakeChooser(target + "\n");
    m_dvm->NewUntitled();
    Modify(0);
    Do("Save");
    EXPECT_EQ(CurrentPath(), target);
    EXPECT_EQ(ReadFile(target), "edit ");
    // An untitled document's dialog starts in the folder the editor was started from.
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    // For an untitled document the chooser gets "save" and the working directory, without a
    // trailing slash.
    EXPECT_EQ(ReadFile(m_files.File("args.txt")), "save\n" + std::string(cwd) + "\n");
    EXPECT_FALSE(PathExists(m_files.File("injected")));
}

TEST_F(FileDialogTest, TheChooserGetsTheDirectoryAsOneArgumentUnchanged)
{
    // A directory whose name a shell would run as a command.
    std::string directory = m_files.File("x'; touch \"$HOME/owned\"; echo '$(id)`id`");
    MakeChooser("");
    m_dvm->StartOpenDialog(directory.c_str());
    WaitForDialog();
    EXPECT_EQ(ReadFile(m_files.File("args.txt")), "open\n" + directory + "\n");
    EXPECT_FALSE(PathExists(m_files.File("owned")));
}

namespace {

// While a pending path's message box is up, a dialog thread hands over
// another path, and the box records who holds the pending-list lock.
DocViewManager* s_boxManager = nullptr;
// Plain static state, because the reporting handler is a bare function pointer and cannot capture
// the test's values.
std::string s_pathDuringBox;
const char* s_holderDuringBox = "not asked";

// The handler records who holds the pending-list lock and hands over one path. It then clears the
// path so that later boxes add nothing, and it answers OK.
MessageResult HandOverDuringBox(const char*, const char*, MessageKind)
{
    s_holderDuringBox = s_boxManager->m_pendingLock.GetHolder();
    if (!s_pathDuringBox.empty())
        s_boxManager->AddPendingOpen(s_pathDuringBox.c_str());
    s_pathDuringBox.clear();
    return ResultOk;
}

}  // namespace

TEST_F(FileDialogTest, APendingPathThatAsksIsOpenedWithTheListUnlocked)
{
    std::string later = MakeFile("later.txt");
    s_boxManager = m_dvm;
    s_pathDuringBox = later;
    SetReportingHandlers(HandOverDuringBox, nullptr);
    // missing.txt is never created, so opening it raises a message box, which runs
    // HandOverDuringBox.
    m_dvm->AddPendingOpen(m_files.File("missing.txt").c_str());
    m_dvm->AdvanceOpenDocs();
    // Restores the default reporting handlers before the checks, so a failing EXPECT does not
    // leave the test handler in place.
    InstallSystemReporting();
    EXPECT_EQ(s_holderDuringBox, nullptr) << "the lock was held while the box waited";
    EXPECT_EQ(m_dvm->GetDocCount(), 0);
    // The first AdvanceOpenDocs handled only missing.txt; the path handed over during the box is
    // opened on this second pass.
    m_dvm->AdvanceOpenDocs();
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{later})) << "the path handed over during the box";
}

TEST_F(FileDialogTest, DialogThreadsHandOverWhileTheFramesRun)
{
    // Several dialogs at once, each on its own thread, while the GUI thread
    // keeps taking the pending list: every chosen file arrives once.
    std::string a = MakeFile("a.txt");
    std::string b = MakeFile("b.txt");
    MakeChooser(a + "\n" + b + "\n");
    // Four dialog threads each choose a.txt and b.txt. Because open paths are reused, the list
    // must still end with exactly those two.
    for (int i = 0; i < 4; ++i)
        m_dvm->StartOpenDialog(m_files.Path().c_str());
    // Frames run while the threads are still handing paths over, so the pending list is taken and
    // added to at the same time.
    for (int i = 0; i < 2000 && m_dvm->m_openDialogs.load() > 0; ++i) {
        Frame();
        SleepMilliseconds(1);
    }
    WaitForDialog();
    EXPECT_EQ(DocPaths(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(m_dvm->m_pendingOpens.Size(), 0);
}

TEST(FileChooserTest, ZenityAndKdialogCommandsWhenNoTestChooserIsSet)
{
    unsetenv("VELLIX_FILE_DIALOG");
    ChooserCommand command;
    // With no test chooser set, a command is built only when zenity or kdialog is present, which
    // must match FileChooserAvailable.
    bool available = BuildChooserCommand(ChooserKind::Open, "/home/u/dir", &command);
    EXPECT_EQ(available, FileChooserAvailable());
    setenv("VELLIX_FILE_DIALOG", "none", 1);  // the commands are only built, never run
    if (!available)
        GTEST_SKIP() << "neither zenity nor kdialog is installed";
    std::string all;
    for (int i = 0; i < command.Count(); ++i)
        all += std::string(command.Argv()[i]) + "|";
    // The built command carries the directory with a trailing slash and a title of the form "Open
    // - [dir]".
    EXPECT_NE(all.find("/home/u/dir/"), std::string::npos);
    EXPECT_NE(all.find("Open - [/home/u/dir]"), std::string::npos);
}

TEST(FileChooserTest, NoneMeansTheCommandLinePrompt)
{
    // "none" disables the graphical chooser: no command is built and its count stays 0.
    setenv("VELLIX_FILE_DIALOG", "none", 1);
    ChooserCommand command;
    EXPECT_FALSE(BuildChooserCommand(ChooserKind::Save, "/home/u/dir", &command));
    EXPECT_FALSE(FileChooserAvailable());
    EXPECT_EQ(command.Count(), 0);
}

TEST(FileChooserTest, OutputSplitsIntoLines)
{
    LinkedList<char*> chosen;
    // Splitting breaks at CR and LF, drops empty lines and keeps spaces, commas and "#" within a
    // path. The last line counts even without a newline.
    SplitChooserOutput("/a b/c\r\n\n/d,e#f\n/last", &chosen);
    ASSERT_EQ(chosen.Size(), 3);
    EXPECT_STREQ(chosen.GetData(0), "/a b/c");
    EXPECT_STREQ(chosen.GetData(1), "/d,e#f");
    EXPECT_STREQ(chosen.GetData(2), "/last");
    // EmptyAndDelete frees the strings that SplitChooserOutput allocated.
    chosen.EmptyAndDelete();
}

TEST(ChildProcessTest, RunsWithArgumentsAsGivenAndCapturesOutput)
{
    // Each argument reaches printf unchanged, so "$(echo no)" and ";" are printed literally rather
    // than run.
    const char* argv[] = {"printf", "%s|", "a b", "$(echo no)", ";", nullptr};
    char* output = nullptr;
    // SystemRunProgram returns the exit status and stores the output in a buffer that the caller
    // frees.
    EXPECT_EQ(SystemRunProgram(argv, &output, 1000), 0);
    EXPECT_STREQ(output, "a b|$(echo no)|;|");
    free(output);

    const char* failing[] = {"false", nullptr};
    // "false" exits with status 1, which is returned as is.
    EXPECT_EQ(SystemRunProgram(failing, &output, 1000), 1);
    free(output);

    const char* missing[] = {"/no/such/program", nullptr};
    // A program that cannot be started gives -1 and leaves output null.
    EXPECT_EQ(SystemRunProgram(missing, &output, 1000), -1);
    EXPECT_EQ(output, nullptr);
    EXPECT_TRUE(SystemProgramAvailable("sh"));
    EXPECT_FALSE(SystemProgramAvailable("no-such-program-anywhere"));
}

TEST(ChildProcessTest, OutputBeyondTheLimitIsDroppedNotBlocking)
{
    const char* argv[] = {"seq", "1", "100000", nullptr};
    char* output = nullptr;
    // The third argument caps the captured output: seq writes far more than 100 bytes, yet the
    // call returns 0 with exactly the first 100 bytes, which begin "1\n2\n3\n".
    EXPECT_EQ(SystemRunProgram(argv, &output, 100), 0);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(strlen(output), 100u);
    EXPECT_EQ(std::string(output, 6), "1\n2\n3\n");
    free(output);
}
