// The debugger bridge against a fake Python side: which functions it calls, in
// which order and with which arguments, and what it does with each answer
// (the shown position, the arrow, the status field, the poll).
#include "../workspace/WorkspaceTestSupport.h"

#include "core/StringHelpers.h"
#include "gui/StatusBar.h"
#include "scripting/Debugger.h"
#include "workspace/BreakpointsManager.h"
#include "workspace/DocumentStatusSource.h"
#include "workspace/FindSetup.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Stands in for the receiver "Script": records each call as "Function" or
// "Function(args)" and answers what the test set for the function.
class FakeScript : public CommandReceiver {
public:
    // Registering under the name "Script" puts this object where the Debugger sends its calls, so
    // each call lands in HandleCommand below instead of in an interpreter.
    FakeScript() : CommandReceiver("Script") { RegisterReceiver(this); }

    // Every call must come from the sender "Debugger". A function with no answer set, or with the
    // answer "<nothing>", returns g_nothing, the value the tests treat as no result. Any other
    // answer is returned as a new string from NewStr.
    char* HandleCommand(const char* sender, const char* command, const char* args) override
    {
        EXPECT_STREQ(sender, "Debugger");
        // The record takes the form "Step" for a call without arguments and
        // "SetBreakpoint(/src/a.c:3)" for one with them, which is the form the Calls lists in the
        // tests compare against.
        calls.push_back(std::string(command) + (args ? "(" + std::string(args) + ")" : ""));
        auto answer = answers.find(command);
        if (answer == answers.end() || answer->second == "<nothing>")
            return g_nothing;
        return NewStr(answer->second.c_str());
    }

    // Returns the calls made since the last Take and leaves the record empty. Each expectation
    // therefore sees only the calls made by the step just before it.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    // The calls in order of arrival. Take clears this list.
    std::vector<std::string> calls;
    // Answers keyed by function name. An absent key and the value "<nothing>" both make that
    // function answer g_nothing.
    std::map<std::string, std::string> answers;
};

using Calls = std::vector<std::string>;

}  // namespace

// Each test gets a fresh FakeScript registered as "Script" and a fresh Debugger. The breakpoint
// list is emptied both before and after the test, so marks from one test never reach the Run calls
// of another.
class DebuggerTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        InstallResultsViews();
        m_script = new FakeScript;
        m_debugger = new Debugger;
        ClearBreakpoints();
    }
    void TearDown() override
    {
        ClearBreakpoints();
        delete m_debugger;
        delete m_script;
        WorkspaceTest::TearDown();
    }
    // ToggleMark on a marked line removes that mark. Toggling the first remaining line of a file
    // until its list is empty therefore clears that file, and this is done for every file the
    // manager holds.
    static void ClearBreakpoints()
    {
        BreakpointsManager* breakpoints = GetBreakpointsManager();
        for (int i = 0; i < breakpoints->GetFileCount(); ++i) {
            FileMarks* file = breakpoints->GetFileMarks(i);
            while (file->lines.Size() > 0)
                breakpoints->ToggleMark(file->lines.GetData(0), file->path);
        }
    }
    // Sends a command the way a user action would and expects g_nothing back. Every Debugger
    // command in these tests answers nothing, and a null command is passed through as it is.
    void Do(const char* command)
    {
        char* result = m_debugger->HandleCommand("test", command, nullptr);
        EXPECT_TRUE(IsNothing(result)) << command;
    }
    std::string StatusField()
    {
        const char* state = g_documentStatusSource.GetDebuggerState();
        return state ? state : "<none>";
    }
    std::string Arrow()
    {
        const char* path = nullptr;
        int line = -1;
        if (!m_debugger->GetPausedPosition(&path, &line))
            return "<none>";
        return std::string(path) + "@" + std::to_string(line);
    }

    FakeScript* m_script = nullptr;
    Debugger* m_debugger = nullptr;
};

TEST_F(DebuggerTest, RunHandsOverTheBreakpointsInFileAndLineOrderOnce)
{
    BreakpointsManager* breakpoints = GetBreakpointsManager();
    // The marks are toggled out of line order, and the second path has a space in it. That path
    // goes through unquoted in the SetBreakpoint argument.
    breakpoints->ToggleMark(12, "/src/a.c");
    breakpoints->ToggleMark(3, "/src/a.c");
    breakpoints->ToggleMark(7, "/src/b c.c");
    m_script->answers["IsRunning"] = "0";

    Do("Run");
    // Attach comes first, then the state check: IsRunning answers "0" and GetPc gives nothing.
    // Then comes one SetBreakpoint per mark, sorted by path and then by line, and Run comes last.
    EXPECT_EQ(m_script->Take(), (Calls{"Attach", "IsRunning", "GetPc", "SetBreakpoint(/src/a.c:3)",
                                       "SetBreakpoint(/src/a.c:12)", "SetBreakpoint(/src/b c.c:7)", "Run"}));
    EXPECT_EQ(StatusField(), "Running") << "a run is marked running at once";

    Do("Run");
    EXPECT_EQ(m_script->Take(), Calls{}) << "a second run while attached sends nothing";
}

TEST_F(DebuggerTest, StepShowsTheNewPositionAndThePausedState)
{
    std::string path = MakeFile("src/a.c", std::string(60, '\n'));
    m_script->answers["IsRunning"] = "0";
    m_script->answers["GetPc"] = path + "@41";
    Do("Attach");
    m_script->Take();

    Do("Step");
    EXPECT_EQ(m_script->Take(), (Calls{"Step", "GetPc"}));
    EXPECT_EQ(CurrentPath(), path);
    Document* document = m_dvm->GetDocument(m_dvm->m_currentDoc);
    // The line from GetPc is taken as the cursor row unchanged: "@41" puts m_cursorY at 41, with
    // the column at the start of the line.
    EXPECT_EQ(document->m_cursorY, 41);
    EXPECT_EQ(document->m_cursorX, 0);
    EXPECT_EQ(StatusField(), "Paused");
    EXPECT_EQ(Arrow(), path + "@41");
}

// One GetPc answer, and the position Arrow should show after it, starting from "/known/file.c@7".
struct PcAnswerCase {
    const char* answer;  // "<nothing>": no value
    const char* position;
};

class DebuggerPcTest : public DebuggerTest, public testing::WithParamInterface<PcAnswerCase> {};

TEST_P(DebuggerPcTest, KeepsOrTakesThePosition)
{
    m_script->answers["IsRunning"] = "0";
    m_script->answers["GetPc"] = "/known/file.c@7";
    Do("Attach");
    ASSERT_EQ(Arrow(), "/known/file.c@7");
    // The new answer replaces the known position only when it reads as a path and a line.
    // Otherwise the earlier position stays.
    m_script->answers["GetPc"] = GetParam().answer;
    m_debugger->GetPc();
    EXPECT_EQ(Arrow(), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DebuggerPcTest,
    testing::Values(PcAnswerCase{"/other/x.py@12", "/other/x.py@12"},
                    PcAnswerCase{"/path with @ sign/y.c@3", "/path with @ sign/y.c@3"},
                    PcAnswerCase{"/weird@x@5", "/weird@x@5"},  // the last "@" ends the path
                    PcAnswerCase{"no position", "/known/file.c@7"},
                    PcAnswerCase{"<nothing>", "/known/file.c@7"}, PcAnswerCase{"/a.c@", "/a.c@0"}));

TEST_F(DebuggerTest, APathTooLongForThePositionIsNotTaken)
{
    m_script->answers["IsRunning"] = "0";
    // This path is kMaxPcFile + 1 characters long, the slash included. It is not taken, and since
    // nothing was known before, no position is shown at all.
    m_script->answers["GetPc"] = "/" + std::string(Debugger::kMaxPcFile, 'x') + "@3";
    Do("Attach");
    EXPECT_EQ(Arrow(), "<none>");
    // One character shorter, kMaxPcFile characters in all, and the path is taken whole.
    m_script->answers["GetPc"] = "/" + std::string(Debugger::kMaxPcFile - 1, 'x') + "@3";
    m_debugger->GetPc();
    EXPECT_EQ(Arrow(), "/" + std::string(Debugger::kMaxPcFile - 1, 'x') + "@3");
}

TEST_F(DebuggerTest, IsRunningCountsOnlyAnswersStartingWithOne)
{
    // Only a first character of "1" counts. "10" means running, while " 1" with a leading space,
    // "true", an empty answer and no answer all mean not running.
    const std::pair<const char*, bool> answers[] = {{"1", true},     {"10", true}, {"0", false},
                                                    {"true", false}, {"", false},  {"<nothing>", false},
                                                    {" 1", false}};
    for (const auto& [answer, running] : answers) {
        m_script->answers["IsRunning"] = answer;
        EXPECT_EQ(m_debugger->IsRunning(), running) << "'" << answer << "'";
    }
    // With the key gone FakeScript answers g_nothing, which is the same as a function that does
    // not exist.
    m_script->answers.erase("IsRunning");
    EXPECT_FALSE(m_debugger->IsRunning()) << "no such function";
}

TEST_F(DebuggerTest, PollsOnceASecondWhileAttached)
{
    // AdvanceAt takes the current time in seconds. Before Attach it makes no call at all.
    m_debugger->AdvanceAt(10.0);
    EXPECT_EQ(m_script->Take(), Calls{}) << "not attached: no poll";

    m_script->answers["IsRunning"] = "1";
    Do("Attach");
    m_script->Take();
    // The first AdvanceAt after Attach polls with IsRunning and then GetPc. The next poll is not
    // due until a full second later, so 10.5 makes no call and 11.0 polls again.
    m_debugger->AdvanceAt(10.0);
    EXPECT_EQ(m_script->Take(), (Calls{"IsRunning", "GetPc"}));
    EXPECT_EQ(StatusField(), "Running");
    m_debugger->AdvanceAt(10.5);
    EXPECT_EQ(m_script->Take(), Calls{});
    m_script->answers["IsRunning"] = "0";
    m_script->answers["GetPc"] = "/f.c@2";
    m_debugger->AdvanceAt(11.0);
    EXPECT_EQ(m_script->Take(), (Calls{"IsRunning", "GetPc"}));
    EXPECT_EQ(StatusField(), "Paused");
    EXPECT_EQ(Arrow(), "/f.c@2");
    EXPECT_NE(CurrentPath(), "/f.c") << "the poll does not open the file";
}

TEST_F(DebuggerTest, DetachEndsTheStateAndTheArrow)
{
    m_script->answers["IsRunning"] = "0";
    m_script->answers["GetPc"] = "/f.c@2";
    Do("Attach");
    ASSERT_EQ(Arrow(), "/f.c@2");
    m_script->Take();
    Do("Detach");
    EXPECT_EQ(m_script->Take(), Calls{"Detach"});
    EXPECT_EQ(StatusField(), "<none>");
    EXPECT_STREQ(m_debugger->GetStateName(), "Not attached");
    EXPECT_EQ(Arrow(), "<none>");
    // After Detach no time, however late, brings a poll.
    m_debugger->AdvanceAt(100.0);
    EXPECT_EQ(m_script->Take(), Calls{});
}

TEST_F(DebuggerTest, TheGoAndPauseCommandsCallTheirFunctions)
{
    std::string path = MakeFile("p.c", "a\nb\nc\n");
    m_script->answers["IsRunning"] = "1";
    Do("Attach");
    m_script->Take();
    Do("Go");
    EXPECT_EQ(m_script->Take(), Calls{"Go"});
    Do("Pause");
    EXPECT_EQ(m_script->Take(), Calls{"Pause"}) << "no position known yet: nothing to show";

    m_script->answers["GetPc"] = path + "@2";
    m_debugger->GetPc();
    Do("Pause");
    EXPECT_EQ(CurrentPath(), path) << "Pause shows the position known so far";
    EXPECT_EQ(m_dvm->GetDocument(m_dvm->m_currentDoc)->m_cursorY, 2);
}

TEST_F(DebuggerTest, UnknownCommandsDoNothing)
{
    Do("Frobnicate");
    // A null command is handled like an unknown one: no call goes out and the Debugger stays
    // unattached.
    Do(nullptr);
    EXPECT_EQ(m_script->Take(), Calls{});
    EXPECT_EQ(StatusField(), "<none>");
}

TEST_F(DebuggerTest, APositionInAFileThatCannotBeOpenedIsReported)
{
    SetAnswers("ok,ok,ok");
    m_script->answers["IsRunning"] = "0";
    // The GetPc path names a file that was never made, so showing that position fails.
    m_script->answers["GetPc"] = m_files.File("gone.c") + "@4";
    Do("Step");
    ASSERT_NE(g_statusBar, nullptr);
    EXPECT_TRUE(g_statusBar->m_messageIsError);
    // The failure goes to the status bar as an error, and the message quotes the path.
    EXPECT_EQ(std::string(g_statusBar->GetMessage()),
              "Couldn't open file containing PC ('" + m_files.File("gone.c") + "')");
}

TEST_F(DebuggerTest, WithoutAScriptSideNothingRuns)
{
    delete m_script;
    m_script = nullptr;
    // Only the Debugger stays registered, so its calls to "Script" find no receiver.
    ClearReceivers();
    RegisterReceiver(m_debugger);
    Do("Run");
    EXPECT_EQ(StatusField(), "Running") << "Run marks it running at once";
    m_debugger->AdvanceAt(50.0);
    EXPECT_EQ(StatusField(), "Paused") << "no IsRunning answers: not running";
    m_script = new FakeScript;  // for TearDown
}

// A position in a large file that is not open yet: the file loads from the
// frame loop and the cursor lands on the line once it is in.
TEST_F(DebuggerTest, APositionInALargeFileIsShownOnceItIsLoaded)
{
    // No time is given to loading in the foreground and only 64 KiB is read per frame. The
    // 40000-line file is therefore still loading after Attach.
    m_dvm->m_foregroundLoadSeconds = 0.0;
    m_dvm->m_loadBytesPerFrame = 64 * 1024;
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += "int line_" + std::to_string(i) + ";\n";
    std::string path = MakeFile("src/big.c", text);
    m_script->answers["IsRunning"] = "0";
    m_script->answers["GetPc"] = path + "@30000";
    Do("Attach");
    ASSERT_TRUE(m_dvm->IsLoading());
    // A step to the same place while the file loads waits for the same load.
    Do("Step");
    // The document count is taken before the frames run. It must grow by exactly one, which shows
    // the Step did not start a second load of the same file.
    int before = m_dvm->GetDocCount();
    // The frame limit stops a load that never finishes from hanging the test.
    for (int frames = 0; m_dvm->IsLoading() && frames < 1000; ++frames)
        Frame();
    ASSERT_EQ(CurrentPath(), path);
    EXPECT_EQ(m_dvm->GetDocCount(), before + 1);
    EXPECT_EQ(m_dvm->GetDocument(m_dvm->m_currentDoc)->m_cursorY, 30000);
    EXPECT_EQ(Arrow(), path + "@30000");
}
