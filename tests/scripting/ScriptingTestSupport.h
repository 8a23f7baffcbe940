#pragma once
// A fixture for the Python bridge: the real widget tree with the results views
// and the document manager (tests/workspace), and a bridge on the real
// interpreter of this process, started on the system script of the build's data
// folder (or one of the test's own) and a user script in the test's home.
//
// The interpreter starts once per process and lives on, like the program's. It
// starts under a PYTHONHOME and PYTHONPATH that point at nothing, so every test
// here also shows that a broken Python environment does not stop the editor.
#include "../workspace/WorkspaceTestSupport.h"

#include "core/CommandReceiver.h"
#include "scripting/PythonBridge.h"
#include "workspace/ResultsView.h"

#include <string>
#include <vector>

class ScriptingTest : public WorkspaceTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The data folder's startup.py beside the test program.
    static std::string SystemScript();
    // A new bridge on these scripts (the user script's path in the test's home
    // folder; with userScript null no file is written there first).
    void StartBridge(const std::string& systemScript, const char* userScript);
    // Runs Python source in __main__ (through a temporary function, so errors show as in a script).
    void Run(const std::string& source);
    // Calls the Script function; answers its result text, "<nothing>" or "<null>".
    std::string Call(const char* function, const char* args = nullptr);
    // send_command as a script sends it, answered as Python's repr() of the result.
    std::string SendFromScript(const std::string& arguments);

    ResultsView* Output();
    // The lines of PythonOutput after the first (which is always empty).
    std::vector<std::string> OutputLines();
    std::string LastOutputLine();
    bool OutputHas(const std::string& line);
    // Runs frames of the scripts' commands until the condition holds (at most 20 s).
    template <typename Condition>
    bool PumpUntil(Condition condition);
    void PumpOnce();

    PythonBridge* m_bridge = nullptr;
    std::string m_userScript;
};

template <typename Condition>
bool ScriptingTest::PumpUntil(Condition condition)
{
    for (int i = 0; i < 4000; ++i) {
        if (condition())
            return true;
        PumpOnce();
    }
    return condition();
}
