/*
 * Connects the editor's command system to the embedded Python interpreter. Construction registers
 * the receiver and sets g_pythonBridge. StartPending starts the interpreter once and runs the
 * system script, then the user script; it is reached from the constructor, from the first-frame
 * callback that StartScripting sets up, or from the first command. Each command takes the
 * interpreter lock, calls the function of the same name in __main__, turns a str or int result
 * into new text, and flushes Python's streams before the lock is released.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

// After Python.h, whose None it replaces.
#include "scripting/PythonLibrary.h"

#include "scripting/PythonBridge.h"

#include "core/Clock.h"
#include "core/FatalAssert.h"
#include "core/StartUp.h"
#include "core/StringHelpers.h"
#include "gui/StatusBar.h"
#include "platform/FileHelpers.h"
#include "platform/HomeDirectory.h"
#include "platform/ResourceManager.h"
#include "platform/system/SystemSafeWrite.h"
#include "scripting/Debugger.h"
#include "scripting/EditorModule.h"
#include "scripting/PythonText.h"
#include "scripting/ScriptOutput.h"
#include "scripting/ShellCommands.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

PythonBridge* g_pythonBridge = nullptr;

namespace {

// The decimal text of an int (bool included: "1" and "0"), however large.
char* IntegerText(PyObject* value)
{
    // A value that fits in a long long is printed directly: True gives 1 and so "1", and -5 gives
    // "-5". A real -1 is told apart from a failed conversion by PyErr_Occurred.
    int overflow = 0;
    long long number = PyLong_AsLongLongAndOverflow(value, &overflow);
    if (overflow == 0 && !(number == -1 && PyErr_Occurred())) {
        char text[24];
        snprintf(text, sizeof(text), "%lld", number);
        return NewStr(text);
    }
    // Here the value was too large for a long long (overflow set) or the conversion failed. The
    // flag and any error are dropped, and the number's str is used instead: 2**70 comes back as
    // "1180591620717411303424". Null comes back when any of these steps fails.
    PyErr_Clear();
    PyObject* plain = PyNumber_Long(value);
    PyObject* digits = plain ? PyObject_Str(plain) : nullptr;
    char* text = digits ? PythonTextToNewStr(digits, "result") : nullptr;
    Py_XDECREF(digits);
    Py_XDECREF(plain);
    return text;
}

// What a script function's result gives the caller of "Script".
char* ResultText(PyObject* result)
{
    // Only str and int give text (bool counts, as an int subclass). None and every other type give
    // g_nothing, and nothing is reported for them.
    char* text = nullptr;
    if (PyUnicode_Check(result))
        text = PythonTextToNewStr(result, "the result");
    else if (PyLong_Check(result))
        text = IntegerText(result);
    else
        return g_nothing;
    // A failed conversion is reported like an exception the script raised: the traceback is
    // printed and the output view comes forward.
    if (!text) {
        PrintPythonError();
        RevealScriptOutput(true);
        return g_nothing;
    }
    return text;
}

// The error code is copied from the writer on both the failure and success paths. The caller turns
// a zero code into EIO before showing it.
bool WriteNewFile(const char* path, const char* text, int* error)
{
    SystemSafeWriter writer;
    if (writer.Begin(path) != SafeWriteOk) {
        *error = writer.ErrorCode();
        return false;
    }
    writer.Write(text, strlen(text));
    bool written = writer.Finish() == SafeWriteOk;
    *error = writer.ErrorCode();
    return written;
}

}  // namespace

PythonBridge::PythonBridge(const char* systemScriptPath, const char* userStartupPath,
                           const PythonStartOptions& options, bool startPython, bool startLater)
    : CommandReceiver("Script"),
      m_userStartupPath(NewStr(userStartupPath)),
      m_options(options),
      m_systemScriptPath(systemScriptPath)
{
    // The global is set before any start, so the first-frame callback set up in StartScripting
    // finds this bridge.
    RegisterReceiver(this);
    g_pythonBridge = this;
    // With startPython false nothing is ever pending, so StartPending never starts the
    // interpreter.
    m_pending = startPython;
    if (!startLater)
        StartPending();
}

void PythonBridge::StartPending()
{
    if (!m_pending)
        return;
    // The flag is cleared before starting. A failed start is therefore not retried, and a
    // StartPending reached again while the startup scripts run returns at once.
    m_pending = false;
    double started = GetHighResTime();
    if (!Start(m_options))
        return;
    RunStartupScript(m_systemScriptPath.c_str());
    RunUserStartupScript();
    // The time is recorded only after a successful start. It covers the interpreter start and both
    // scripts.
    m_startupSeconds = GetHighResTime() - started;
    DebugOut("Python startup time %.2f\n", m_startupSeconds);
}

PythonBridge::~PythonBridge()
{
    // The global is cleared only when it still points here, so destroying an older bridge does not
    // hide a newer one.
    if (g_pythonBridge == this)
        g_pythonBridge = nullptr;
    free(m_userStartupPath);
}

bool PythonBridge::Start(const PythonStartOptions& options)
{
    // StartPythonInterpreter tries only once per process and then repeats its first answer, so a
    // second bridge gets the same result and error text.
    m_active = StartPythonInterpreter(options, &m_startError);
    if (!m_active) {
        DebugOut("%s\n", m_startError.c_str());
        AppendScriptOutput(m_startError.c_str(), nullptr);
        if (g_statusBar)
            g_statusBar->ShowError("%s", m_startError.c_str());
        return false;
    }
    // The lock has to be retaken because it is released once the interpreter has started. If
    // stream catching fails, that is only logged and startup goes on.
    PythonLock lock;
    if (!InstallStreamCatchers())
        DebugOut("Python output could not be routed to PythonOutput\n");
    return true;
}

bool PythonBridge::RunStartupScript(const char* path)
{
    // The file is opened before the active check, so a missing script is reported even when Python
    // did not start.
    FILE* file = fopen(path, "r");
    if (!file) {
        FatalAssert(false, "Couldn't open Python startup script '%s'", path);
        return false;
    }
    if (!m_active) {
        fclose(file);
        return false;
    }
    PythonLock lock;
    // __file__ is set in __main__ only for the run of this script, so the script can see its own
    // path.
    PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyObject* name = NewPythonText(path);
    PyDict_SetItemString(globals, "__file__", name);
    Py_XDECREF(name);
    // A closeit argument of 1 makes Python close the file itself, so no fclose follows on this
    // path.
    PyObject* result = PyRun_FileExFlags(file, path, Py_file_input, globals, globals, 1, nullptr);
    bool ran = result != nullptr;
    if (ran)
        Py_DECREF(result);
    else
        PrintPythonError();
    // The delete fails when the script removed __file__ itself. That error is cleared so it does
    // not carry into the next Python call.
    if (PyDict_DelItemString(globals, "__file__") != 0)
        PyErr_Clear();
    FlushPythonStreams();
    if (!ran)
        RevealScriptOutput(true);
    return ran;
}

void PythonBridge::RunUserStartupScript()
{
    // An existing user script is run. A missing one is created holding only kUserStartupHeader,
    // which is all comments, so it is not run.
    if (FileExists(m_userStartupPath)) {
        RunStartupScript(m_userStartupPath);
        return;
    }
    int error = 0;
    if (!WriteNewFile(m_userStartupPath, kUserStartupHeader, &error)) {
        std::string line =
            std::string("Couldn't create ") + m_userStartupPath + ": " + strerror(error ? error : EIO);
        AppendScriptOutput(line.c_str(), nullptr);
    }
}

char* PythonBridge::HandleCommand(const char*, const char* command, const char* args)
{
    // A command that arrives before the first frame starts Python here; after that, StartPending
    // returns at once.
    StartPending();  // a command before the first frame is drawn
    if (!m_active || !command)
        return g_nothing;
    PythonLock lock;
    char* result = CallFunction(command, args);
    FlushPythonStreams();
    return result;
}

char* PythonBridge::CallFunction(const char* name, const char* args)
{
    PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
    // PyDict_GetItemString gives a borrowed reference. The INCREF keeps the function alive if the
    // call deletes or rebinds its name in __main__.
    PyObject* function = PyDict_GetItemString(globals, name);
    if (!function || !PyCallable_Check(function))
        return g_nothing;
    Py_INCREF(function);  // the call may rebind the name
    PyObject* result = nullptr;
    // With args, the function gets one str argument; with null args it is called with none. If the
    // str cannot be made, result stays null and the error is reported below.
    if (args) {
        PyObject* text = NewPythonText(args);
        result = text ? PyObject_CallOneArg(function, text) : nullptr;
        Py_XDECREF(text);
    } else {
        result = PyObject_CallNoArgs(function);
    }
    Py_DECREF(function);
    if (!result) {
        PrintPythonError();
        RevealScriptOutput(true);
        return g_nothing;
    }
    char* text = ResultText(result);
    Py_DECREF(result);
    return text;
}

void PythonBridge::Advance()
{
    GetShellCommands().Advance();
}

PythonBridge* StartScripting()
{
    // Without a resource manager the base is empty, and the system script path becomes
    // "data/startup.py" relative to the working directory.
    std::string base = g_resourceManager ? g_resourceManager->GetBasePath() : "";
    std::string systemScript = base + "data/startup.py";
    std::string userScript = std::string(GetHomeDirectory()) + "/user_startup.py";
    const char* off = getenv("VELLIX_NO_SCRIPTS");
    // A variable set to an empty string counts as unset; only a non-empty value switches Python
    // off.
    bool startPython = !(off && off[0]);
    // The interpreter and the scripts start once the first frame is on screen.
    PythonBridge* bridge =
        new PythonBridge(systemScript.c_str(), userScript.c_str(), PythonStartOptions(), startPython, true);
    // The callback reads the global rather than capturing bridge, so it does nothing once the
    // bridge has been destroyed.
    RunAfterFirstFrame([] {
        if (g_pythonBridge)
            g_pythonBridge->StartPending();
    });
    return bridge;
}

void AdvanceScripting()
{
    if (g_pythonBridge)
        g_pythonBridge->Advance();
    if (g_debugger)
        g_debugger->Advance();
}
