#pragma once
// The receiver "Script": the editor's side of its embedded Python. At start it
// routes Python's standard output and standard error into "PythonOutput", runs
// the system script data/startup.py and then the user's user_startup.py (made
// with an explanatory header, and not run, when it does not exist). A command
// sent to "Script" calls the function of that name in Python's __main__, with
// the argument text as its one argument when there is one; a str result comes
// back as text, an int or bool as decimal text, anything else as "nothing".
// A script that raises shows its traceback in "PythonOutput", which comes
// forward with the focus.
//
// When the interpreter cannot start, the reason is shown in the status bar and
// in "PythonOutput", and the editor runs on: "Script" then answers "nothing".
#include "core/CommandReceiver.h"
#include "scripting/PythonInterpreter.h"

#include <string>

class PythonBridge : public CommandReceiver {
public:
    static constexpr const char* kUserStartupHeader =
        "# This file is executed at startup and can be used to add functions to the\n"
        "# global Python namespace. These functions can then be called be various actions\n"
        "# in the editor including menu and keypress events. For example Python functions\n"
        "# see the main startup.py script in the Vellix data directory.\n";

    // Registers "Script", starts the interpreter (once per process) and runs
    // the two scripts. With startPython false the receiver exists but no
    // interpreter is started (scripts switched off).
    // With startLater the interpreter waits for StartPending (the editor calls it
    // once its first frame is on screen) or for the first command to "Script".
    PythonBridge(const char* systemScriptPath, const char* userStartupPath,
                 const PythonStartOptions& options = PythonStartOptions(), bool startPython = true,
                 bool startLater = false);
    ~PythonBridge() override;

    char* HandleCommand(const char* sender, const char* command, const char* args) override;

    // Runs a script file in __main__; false when it could not be opened (a
    // serious error is reported) or raised (the traceback is shown and the
    // output view comes forward).
    bool RunStartupScript(const char* path);
    // Once a frame: the output and the ends of commands that scripts started.
    void Advance();

    // Starts the interpreter and runs the scripts when a later start is pending.
    void StartPending();
    bool IsStartPending() const { return m_pending; }
    bool IsPythonActive() const { return m_active; }
    const std::string& GetStartError() const { return m_startError; }
    double GetStartupSeconds() const { return m_startupSeconds; }

    char* m_userStartupPath;

private:
    bool Start(const PythonStartOptions& options);
    void RunUserStartupScript();
    char* CallFunction(const char* name, const char* args);

    bool m_active = false;
    bool m_pending = false;
    PythonStartOptions m_options;
    std::string m_systemScriptPath;
    std::string m_startError;
    double m_startupSeconds = 0.0;
};

extern PythonBridge* g_pythonBridge;

// The main function's step: the bridge on data/startup.py beside the program
// and home + "/user_startup.py". With VELLIX_NO_SCRIPTS set to a non-empty
// value no interpreter is started (to rule scripts out when something goes wrong).
// The interpreter starts once the first frame is on screen.
PythonBridge* StartScripting();
// Once a frame, after the widget tree: the scripts' commands and the debugger bridge.
void AdvanceScripting();
