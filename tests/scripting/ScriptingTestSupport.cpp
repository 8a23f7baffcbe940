/*
 * Implements the Python-bridge fixture. Suite setup points the Python environment variables at
 * nowhere. Each test gets the workspace fixture plus results views and a user-script path in its
 * home. Helpers start a bridge, run snippets, call Script functions and read the PythonOutput
 * view. Run uses m_bridge, so StartBridge must come first.
 */
#include "ScriptingTestSupport.h"

#include "platform/Thread.h"
#include "workspace/FindSetup.h"

#include <cstdlib>

void ScriptingTest::SetUpTestSuite()
{
    GuiTest::SetUpTestSuite();
    // Meant for another Python: the editor's interpreter must not follow them.
    setenv("PYTHONHOME", "/nonexistent/python-home", 1);
    setenv("PYTHONPATH", "/nonexistent/python-path", 1);
}

void ScriptingTest::SetUp()
{
    WorkspaceTest::SetUp();
    InstallResultsViews();
    m_gui->SetRect(m_gui->m_left, m_gui->m_top, m_gui->m_width, m_gui->m_height);
    m_userScript = m_home.File("user_startup.py");
}

void ScriptingTest::TearDown()
{
    // A test that never started a bridge deletes null here, which does nothing.
    delete m_bridge;
    m_bridge = nullptr;
    WorkspaceTest::TearDown();
}

std::string ScriptingTest::SystemScript()
{
    return std::string(VELLIX_BINARY_DIR) + "/data/startup.py";
}

void ScriptingTest::StartBridge(const std::string& systemScript, const char* userScript)
{
    if (userScript)
        WriteFile(m_userScript, userScript);
    // A second StartBridge in one test deletes the earlier bridge before making the new one.
    delete m_bridge;
    m_bridge = new PythonBridge(systemScript.c_str(), m_userScript.c_str());
    ASSERT_TRUE(m_bridge->IsPythonActive()) << m_bridge->GetStartError();
}

void ScriptingTest::Run(const std::string& source)
{
    // Every Run writes over the same snippet.py, so each call replaces the file of the call before
    // it.
    std::string script = m_files.File("snippet.py");
    WriteFile(script, source);
    m_bridge->RunStartupScript(script.c_str());
}

std::string ScriptingTest::Call(const char* function, const char* args)
{
    // A null answer and the nothing marker are told apart from a real result, and only a real
    // result is copied and then handed to FreeResult.
    char* result = SendCommand("test", "Script", function, args, true);
    if (!result)
        return "<null>";
    if (IsNothing(result))
        return "<nothing>";
    std::string text(result);
    FreeResult(result);
    return text;
}

std::string ScriptingTest::SendFromScript(const std::string& arguments)
{
    // The arguments are pasted into the source as they are, so SendFromScript("1, 2") produces
    // editor.send_command(1, 2), and the caller must pass valid Python argument text.
    Run("def _SendFromTest():\n    return repr(editor.send_command(" + arguments + "))\n");
    return Call("_SendFromTest");
}

ResultsView* ScriptingTest::Output()
{
    return dynamic_cast<ResultsView*>(Find("PythonOutput"));
}

std::vector<std::string> ScriptingTest::OutputLines()
{
    std::vector<std::string> lines;
    ResultsView* view = Output();
    // Starting at 1 skips the view's first line; with no PythonOutput view the list comes back
    // empty.
    for (int i = 1; view && i < view->LineCount(); ++i)
        lines.push_back(view->LineText(i));
    return lines;
}

std::string ScriptingTest::LastOutputLine()
{
    std::vector<std::string> lines = OutputLines();
    return lines.empty() ? "" : lines.back();
}

bool ScriptingTest::OutputHas(const std::string& line)
{
    for (const std::string& shown : OutputLines())
        if (shown == line)
            return true;
    return false;
}

void ScriptingTest::PumpOnce()
{
    AdvanceScripting();
    // Each pump sleeps 5 ms, so PumpUntil's 4000 rounds give about 20 s plus the time the frames
    // themselves take.
    SleepMilliseconds(5);
}
