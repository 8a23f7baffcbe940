// editor.system: shell command lines run in the background, their output lines
// arriving in "PythonOutput" while the frames go on, their end reported to the
// script, and compiler messages turned into links.
#include "ScriptingTestSupport.h"

#include "scripting/ShellCommands.h"

#include <filesystem>

namespace {

// Tests editor.system through Python helpers. Start and StartIn launch a command line, StartIn
// with a folder before the first '|'. Each end appends its exit status to _ended, Ended joins the
// statuses with commas, and Stop calls stop_system. Each test starts a bridge with these helpers
// as the user script, clears _ended, and then pumps frames until output lines or statuses appear.
// Teardown stops any command still running and waits for the running count to reach zero.
const char* const kHelpers = R"(
_ended = []
def Start(line):
    return editor.system(line, on_exit=_ended.append)
def StartIn(argument):
    folder, line = argument.split('|', 1)
    return editor.system(line, cwd=folder, on_exit=_ended.append)
def Ended():
    return ','.join(str(status) for status in _ended)
def Stop():
    return editor.stop_system()
)";

}  // namespace

class SystemCommandTest : public ScriptingTest {
protected:
    void SetUp() override
    {
        ScriptingTest::SetUp();
        StartBridge(SystemScript(), kHelpers);
        Run("_ended.clear()\n");
    }
    void TearDown() override
    {
        GetShellCommands().StopAll();
        GetShellCommands().StopAll();
        PumpUntil([] { return GetShellCommands().RunningCount() == 0; });
        ScriptingTest::TearDown();
    }
    std::string Ended() { return Call("Ended"); }
};

TEST_F(SystemCommandTest, OutputArrivesLineByLineWhileTheCommandRuns)
{
    std::string gate = m_files.File("gate");
    // The command prints one line to stdout and one to stderr, then waits for the gate file, so
    // output can be seen while the command still runs; the final part ends a line with CR LF and
    // leaves "no break" without a newline.
    std::string line = "printf 'first\\n'; printf 'err\\n' >&2; while [ ! -e '" + gate +
                       "' ]; do sleep 0.01; done; printf 'second\\r\\nno break'";
    std::string number = Call("Start", line.c_str());
    EXPECT_GT(atoi(number.c_str()), 0) << number;
    // Start answers the command's number while the command is still running.
    EXPECT_EQ(GetShellCommands().RunningCount(), 1) << "the call returns at once";

    ASSERT_TRUE(PumpUntil([&] { return OutputHas("first") && OutputHas("err"); }));
    EXPECT_FALSE(OutputHas("second"));
    EXPECT_EQ(GetShellCommands().RunningCount(), 1) << "still waiting for the gate";
    EXPECT_EQ(Ended(), "");

    // Creating the gate ends the shell loop, and status 0 arrives through on_exit.
    WriteFile(gate, "");
    ASSERT_TRUE(PumpUntil([&] { return Ended() == "0"; }));
    std::vector<std::string> lines = OutputLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "second") << "CR LF ends a line too";
    EXPECT_EQ(lines.back(), "no break") << "the last piece comes when the command ends";
}

TEST_F(SystemCommandTest, EachCommandReportsItsExitStatus)
{
    Call("Start", "exit 3");
    ASSERT_TRUE(PumpUntil([&] { return Ended() == "3"; }));
    Call("Start", "true");
    ASSERT_TRUE(PumpUntil([&] { return Ended() == "3,0"; }));
    Call("Start", "no-such-program-here 2>/dev/null");
    // 127 is the shell's status for a command it cannot find; stderr goes to /dev/null so only the
    // status shows.
    ASSERT_TRUE(PumpUntil([&] { return Ended() == "3,0,127"; }));
}

TEST_F(SystemCommandTest, StopEndsTheWholeCommand)
{
    std::string marker = m_files.File("still-running");
    // The shell waits on a child: stopping must reach both.
    std::string line = "sleep 30; touch '" + marker + "'";
    Call("Start", line.c_str());
    EXPECT_EQ(Call("Stop"), "1");
    ASSERT_TRUE(PumpUntil([&] { return !Ended().empty(); }));
    // 143 is 128 plus SIGTERM's 15, and the missing marker file shows touch never ran, so the
    // shell was stopped and not only sleep.
    EXPECT_EQ(Ended(), "143") << "128 + SIGTERM";
    EXPECT_FALSE(PathExists(marker));
    EXPECT_EQ(Call("Stop"), "0") << "nothing left to stop";
}

TEST_F(SystemCommandTest, CommandsRunInTheirFolderWithTheShellsQuotingIntact)
{
    // The folder name holds ';' and quotes, yet ls and $PWD must still run inside it.
    std::string folder = m_files.File("a folder; with 'quotes'");
    std::filesystem::create_directories(folder);
    WriteFile(folder + "/here.txt", "");
    Call("StartIn", (folder + "|ls; printf '%s\\n' \"$PWD\"").c_str());
    ASSERT_TRUE(PumpUntil([&] { return Ended() == "0"; }));
    EXPECT_TRUE(OutputHas("here.txt"));
    EXPECT_TRUE(OutputHas(folder));

    // A missing folder makes StartIn answer -1, and the reason is written as the last PythonOutput
    // line.
    EXPECT_EQ(Call("StartIn", (m_files.File("missing") + "|true").c_str()), "-1");
    EXPECT_EQ(LastOutputLine(),
              "Couldn't run 'true' in " + m_files.File("missing") + ": No such file or directory");
}

TEST_F(SystemCommandTest, CompilerMessagesBecomeLinksToExistingFiles)
{
    std::string source = MakeFile("src/main.c", "int main(void)\n{\n    return x;\n}\n");
    std::string folder = m_files.File("src");
    std::string line = "printf 'main.c:3:12: error: x undeclared\\nmissing.c:1:1: error\\n'";
    Call("StartIn", (folder + "|" + line).c_str());
    ASSERT_TRUE(PumpUntil([&] { return Ended() == "0"; }));
    ResultsView* view = Output();
    int linked = -1;
    int unlinked = -1;
    for (int i = 0; i < view->LineCount(); ++i) {
        if (std::string(view->LineText(i)) == "main.c:3:12: error: x undeclared")
            linked = i;
        if (std::string(view->LineText(i)) == "missing.c:1:1: error")
            unlinked = i;
    }
    ASSERT_GE(linked, 0);
    ASSERT_GE(unlinked, 0);
    EXPECT_STREQ(view->LinePath(linked), source.c_str());
    EXPECT_EQ(view->LinkedLine(linked), 2) << "lines count from 0 in the view";
    EXPECT_EQ(view->LinePath(unlinked), nullptr) << "no file, no link";

    // Showing a linked line opens its file with the cursor on the linked line.
    view->ShowResult(linked);
    EXPECT_EQ(CurrentPath(), source);
    EXPECT_EQ(m_dvm->GetDocument(m_dvm->m_currentDoc)->m_cursorY, 2);
}

TEST_F(SystemCommandTest, TheOutputFollowsItsEndUntilTheUserMovesUp)
{
    ResultsView* view = Output();
    Call("Start", "printf 'a\\nb\\n'");
    ASSERT_TRUE(PumpUntil([&] { return Ended() == "0"; }));
    // After the output the view's cursor sits on its last line, following the end.
    EXPECT_EQ(view->m_cursorLine, view->LineCount() - 1);

    view->SetCursor(0, 1, false);
    Call("Start", "printf 'c\\n'");
    ASSERT_TRUE(PumpUntil([&] { return Ended() == "0,0"; }));
    EXPECT_EQ(view->m_cursorLine, 1) << "a cursor the user moved up stays";
}
