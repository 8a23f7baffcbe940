// The debugger functions of data/startup.py behind the real bridge: what the
// user sees when there is no gdb, and the question for the program when no
// setting names one.
#include "ScriptingTestSupport.h"

#include "gui/CommandLine.h"
#include "scripting/Debugger.h"

#include <string>

class DebugScriptTest : public ScriptingTest {
protected:
    void SetUp() override
    {
        ScriptingTest::SetUp();
        StartBridge(SystemScript(), "");
        m_debugger = new Debugger;
        // The interpreter took its environment when it started: PATH is changed on its side.
        Run("import os\n_saved_path = os.environ.get('PATH', '')\n");
    }
    void TearDown() override
    {
        Send("Detach");
        Run("os.environ['PATH'] = _saved_path\n");
        delete m_debugger;
        ScriptingTest::TearDown();
    }
    void Send(const char* command) { FreeResult(SendCommand("test", "Debugger", command, nullptr, true)); }

    // Commands found on PATH come from an empty folder: no gdb.
    void HideGdb() { Run("os.environ['PATH'] = " + std::string("'") + m_files.Path() + "'\n"); }

    Debugger* m_debugger = nullptr;
};

TEST_F(DebugScriptTest, WithoutGdbTheSessionEndsWithAMessage)
{
    g_localSettings->SetString("DebugProgram", "/bin/true");
    HideGdb();
    Send("Run");
    EXPECT_FALSE(m_debugger->m_attached);
    EXPECT_STREQ(m_debugger->GetStateName(), "Not attached");
    bool told = false;
    for (const std::string& line : OutputLines())
        told = told || line.rfind("Debug: could not start gdb", 0) == 0;
    EXPECT_TRUE(told) << LastOutputLine();
}

TEST_F(DebugScriptTest, WithoutAProgramTheCommandLineAsksForOne)
{
    auto* commandLine = dynamic_cast<CommandLine*>(Find("CommandLine"));
    ASSERT_NE(commandLine, nullptr);
    HideGdb();  // the answer must not start a real gdb here
    Send("Run");
    EXPECT_FALSE(m_debugger->m_attached) << "nothing to debug yet";
    ASSERT_TRUE(commandLine->IsTakingInput());
    EXPECT_STREQ(commandLine->m_prompt, "Program to debug (and arguments), or a process number:");

    // The answer starts the run that was asked for.
    char* result = SendCommand("CommandLine", "Script", "TakeInputResponse", "/bin/true --flag", true);
    EXPECT_STREQ(result, "1");
    FreeResult(result);
    commandLine->CloseInput();
    Run("def _DebugTargetText():\n    return repr(_debug_target)\n");
    EXPECT_EQ(Call("_DebugTargetText"), "{'program': ['/bin/true', '--flag'], 'folder': '/bin'}");
    bool tried = false;
    for (const std::string& line : OutputLines())
        tried = tried || line.rfind("Debug: could not start gdb", 0) == 0;
    EXPECT_TRUE(tried) << "the run went ahead with the program given";
}
