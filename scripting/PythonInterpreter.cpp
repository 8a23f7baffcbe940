/*
 * Starts the process's one embedded Python in stages and keeps the outcome in file-level state, so
 * later calls return the first outcome without trying again. The stages run in order: loading the
 * library, pre-initialising in UTF-8 mode with the editor module registered, then initialising
 * with set paths. Each stage runs only while no earlier one has failed, and Fail stores the text
 * shown to the user. After a successful start the interpreter lock is released; PythonLock takes
 * it again around each entry, and PrintPythonError and FlushPythonStreams expect it held.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

// After Python.h, whose None it replaces.
#include "scripting/PythonLibrary.h"

#include "scripting/PythonInterpreter.h"

#include "platform/FileHelpers.h"
#include "platform/ProgramDirectory.h"
#include "platform/system/SystemShellJob.h"
#include "scripting/EditorModule.h"

#include <string>

// The prefix of the Python the program is built against (its pkg-config prefix).
#ifndef VELLIX_PYTHON_PREFIX
#define VELLIX_PYTHON_PREFIX "/usr"
#endif

namespace {

// Failed is as final as Running: neither state is ever left, so a failed start is never retried in
// this process.
enum class StartState { NotTried, Running, Failed };
StartState g_state = StartState::NotTried;
std::string g_error;

std::string PythonVersion()
{
    return std::to_string(PY_MAJOR_VERSION) + "." + std::to_string(PY_MINOR_VERSION);
}

// For example, home /usr with a build against 3.12 checks for /usr/lib/python3.12/os.py.
bool HasStandardLibrary(const std::string& home)
{
    return FileExists((home + "/lib/python" + PythonVersion() + "/os.py").c_str());
}

// Gives the failing function's name followed by either its message or, for an exit status, the
// exit code.
std::string StatusText(const PyStatus& status)
{
    std::string text;
    if (status.func)
        text = std::string(status.func) + ": ";
    if (status.err_msg)
        text += status.err_msg;
    else if (PyStatus_IsExit(status))
        text += "the interpreter asked to exit with " + std::to_string(status.exitcode);
    return text;
}

bool Fail(const std::string& reason)
{
    g_state = StartState::Failed;
    g_error = "Python " + PythonVersion() + " could not start (" + reason +
              "). Scripts are off for this run; the editor works without them.";
    return false;
}

// Where the interpreter looks for its standard library, and what sys.executable
// names: the Python the program was built against, not whatever the
// environment points at.
PyStatus ConfigurePaths(PyConfig* config, const PythonStartOptions& options)
{
    // An explicit home is used without checking it. The build prefix is used only when its
    // standard library is present; otherwise config->home stays unset and the interpreter computes
    // its own paths.
    std::string home = options.home ? options.home : VELLIX_PYTHON_PREFIX;
    if (options.home || HasStandardLibrary(home)) {
        PyStatus status = PyConfig_SetBytesString(config, &config->home, home.c_str());
        if (PyStatus_Exception(status))
            return status;
        std::string executable = home + "/bin/python" + PythonVersion();
        // sys.executable is set only when that binary exists, e.g. /usr/bin/python3.12.
        if (FileExists(executable.c_str())) {
            status = PyConfig_SetBytesString(config, &config->executable, executable.c_str());
            if (PyStatus_Exception(status))
                return status;
        }
    }
    char directory[4096];
    // If the program directory cannot be found, program_name keeps its default.
    if (GetProgramDirectory(directory, sizeof(directory))) {
        std::string program = std::string(directory) + "/vellix";
        PyStatus status = PyConfig_SetBytesString(config, &config->program_name, program.c_str());
        if (PyStatus_Exception(status))
            return status;
    }
    // Because parse_argv is 0, this gives sys.argv == [''] and no options are read from it.
    char* argv[] = {const_cast<char*>("")};
    return PyConfig_SetBytesArgv(config, 1, argv);
}

}  // namespace

bool StartPythonInterpreter(const PythonStartOptions& options, std::string* error)
{
    std::string missing;
    // A library that cannot be loaded fails the start here. The stages below are then skipped,
    // because g_state is no longer NotTried.
    if (g_state == StartState::NotTried && !LoadPythonLibrary(&missing))
        Fail(missing);
    if (g_state == StartState::NotTried) {
        // The interpreter leaves the signals alone, so it does not do this itself.
        SystemIgnoreBrokenPipes();
        // Pre-initialisation fixes UTF-8 mode before the configuration is read. The inittab entry
        // must be added before Py_InitializeFromConfig so that editor can be imported.
        PyPreConfig preconfig;
        PyPreConfig_InitIsolatedConfig(&preconfig);
        preconfig.utf8_mode = 1;
        PyStatus status = Py_PreInitialize(&preconfig);
        if (PyStatus_Exception(status))
            Fail(StatusText(status));
        else if (PyImport_AppendInittab("editor", PyInitEditorModule) != 0)
            Fail("the module editor could not be registered");
    }
    if (g_state == StartState::NotTried) {
        PyConfig config;
        PyConfig_InitIsolatedConfig(&config);
        config.install_signal_handlers = 0;
        config.parse_argv = 0;
        // safe_path keeps the current or script directory off sys.path.
        config.safe_path = 1;
        // Packages the user installed with "pip install --user" stay importable.
        config.user_site_directory = 1;
        PyStatus status = ConfigurePaths(&config, options);
        if (!PyStatus_Exception(status))
            status = Py_InitializeFromConfig(&config);
        // The configuration's copied strings are freed on both the success and the failure path.
        PyConfig_Clear(&config);
        if (PyStatus_Exception(status)) {
            Fail(StatusText(status));
        } else {
            g_state = StartState::Running;
            // The lock is taken again by each entry (PythonLock).
            PyEval_SaveThread();
        }
    }
    // On success this copies an empty text, since only Fail writes g_error.
    if (error)
        *error = g_error;
    return g_state == StartState::Running;
}

bool IsPythonRunning()
{
    return g_state == StartState::Running;
}

// Ensure nests and records whether this thread already held the lock, and Release undoes exactly
// that. The state is kept as an int so the header needs no Python types.
PythonLock::PythonLock() : m_state(PyGILState_Ensure()) {}

PythonLock::~PythonLock()
{
    PyGILState_Release(static_cast<PyGILState_STATE>(m_state));
}

void PrintPythonError()
{
    if (!PyErr_Occurred())
        return;
    if (!PyErr_ExceptionMatches(PyExc_SystemExit)) {
        PyErr_Print();
        return;
    }
    // PyErr_Print would end the process for a SystemExit.
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    // The three references are owned here. PyErr_Display does not take them, so they are dropped
    // after it.
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    PyErr_Display(type, value, traceback);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PySys_WriteStderr("SystemExit ignored: a script cannot end the editor\n");
}

void FlushPythonStreams()
{
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    // The pending exception is set aside so that flushing cannot clear or replace it, and it is
    // restored afterwards. Errors raised by flush itself are cleared.
    PyErr_Fetch(&type, &value, &traceback);
    for (const char* name : {"stdout", "stderr"}) {
        PyObject* stream = PySys_GetObject(name);
        // A stream that is missing or set to None is skipped.
        if (!stream || stream == Py_None)
            continue;
        PyObject* result = PyObject_CallMethod(stream, "flush", nullptr);
        if (result)
            Py_DECREF(result);
        else
            PyErr_Clear();
    }
    PyErr_Restore(type, value, traceback);
}
