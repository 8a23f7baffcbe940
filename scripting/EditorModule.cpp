/*
 * Defines the Python module editor and the Python code that reroutes sys.stdout and sys.stderr.
 * Each module function turns its Python text arguments into heap C strings held by a
 * TextArguments, which frees them when the function returns, then calls into the editor: the
 * command dispatch, the shell command runner, the file helpers or the local settings. A background
 * command keeps its exit callback alive in a ScriptCommandListener, which calls it with the Python
 * lock taken when the command ends. The stream writers send their lines back through the module's
 * own _output function.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

// After Python.h, whose None it replaces.
#include "scripting/PythonLibrary.h"

#include "scripting/EditorModule.h"

#include "core/CommandReceiver.h"
#include "platform/ConfigFile.h"
#include "platform/FileHelpers.h"
#include "platform/Paths.h"
#include "scripting/PythonInterpreter.h"
#include "scripting/PythonText.h"
#include "scripting/ScriptOutput.h"
#include "scripting/ShellCommands.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Heap strings converted from Python arguments, freed together.
class TextArguments {
public:
    ~TextArguments()
    {
        for (char* text : m_texts)
            free(text);
    }
    // Null (with a Python error set) when the object is not text.
    char* Add(PyObject* object, const char* what)
    {
        char* text = PythonTextToNewStr(object, what);
        // Failed conversions are not stored, so the destructor frees only real strings.
        if (text)
            m_texts.push_back(text);
        return text;
    }

private:
    std::vector<char*> m_texts;
};

PyObject* SendCommandFunction(PyObject*, PyObject* args)
{
    PyObject* objectName = nullptr;
    PyObject* commandName = nullptr;
    PyObject* argumentText = Py_None;
    TextArguments texts;
    char* object = nullptr;
    char* command = nullptr;
    char* argument = nullptr;
    // The && chain stops at the first failure, leaving that failure's Python error set for
    // PrintPythonError; argument stays null when args is omitted or None.
    bool parsed = PyArg_ParseTuple(args, "OO|O:send_command", &objectName, &commandName, &argumentText) &&
                  (object = texts.Add(objectName, "send_command() object")) &&
                  (command = texts.Add(commandName, "send_command() command")) &&
                  (argumentText == Py_None || (argument = texts.Add(argumentText, "send_command() args")));
    if (!parsed) {
        // Reported, not raised: a script's bad call shows in the output and goes on.
        PrintPythonError();
        Py_RETURN_NONE;
    }
    // The command goes out with "Script" as its sender; a null or "nothing" answer becomes None,
    // and any other result is freed once it has been turned into Python text.
    char* result = SendCommand("Script", object, command, argument, true);
    if (!result || IsNothing(result))
        Py_RETURN_NONE;
    PyObject* value = NewPythonText(result);
    FreeResult(result);
    return value;
}

// What a command started by a script does with its output and its end.
class ScriptCommandListener : public ShellCommandListener {
public:
    ScriptCommandListener(const std::string& directory, PyObject* onExit)
        : m_directory(directory), m_onExit(onExit)
    {
        // The listener takes its own reference to the callback, since the Python caller may drop
        // its reference before the command ends; a null callback is allowed.
        Py_XINCREF(m_onExit);
    }
    ~ScriptCommandListener() override
    {
        // The reference is released under the lock, as any reference count change needs, and is
        // left alone once the interpreter has stopped.
        if (m_onExit && IsPythonRunning()) {
            PythonLock lock;
            Py_DECREF(m_onExit);
        }
    }
    void OnOutputLine(const char* line) override
    {
        // An empty folder passes null instead of an empty path.
        AppendScriptOutput(line, m_directory.empty() ? nullptr : m_directory.c_str());
    }
    void OnEnded(int status) override
    {
        if (!m_onExit)
            return;
        PythonLock lock;
        // The exit status goes as one int. An exception from the callback is printed and the
        // output revealed, and the streams are flushed so that a partial line the callback wrote
        // appears.
        PyObject* result = PyObject_CallFunction(m_onExit, "i", status);
        if (result) {
            Py_DECREF(result);
        } else {
            PrintPythonError();
            RevealScriptOutput(true);
        }
        FlushPythonStreams();
    }

private:
    std::string m_directory;
    PyObject* m_onExit;
};

// The folder a command runs in, as a full path (relative ones mean the current directory).
std::string FullDirectory(const char* directory)
{
    char current[4096];
    // If the current directory cannot be read, current is empty, and a relative directory is
    // joined onto that empty base.
    if (!GetCwd(current, sizeof(current)))
        current[0] = 0;
    if (!directory || !directory[0])
        return current;
    // Both branches give a heap string, so it is freed the same way whichever branch was taken.
    char* joined = IsRelativePath(directory) ? JoinPath(current, directory) : strdup(directory);
    NormalisePath(joined);
    std::string full(joined);
    free(joined);
    return full;
}

PyObject* SystemFunction(PyObject*, PyObject* args, PyObject* keywords)
{
    static const char* kKeywords[] = {"command", "cwd", "on_exit", nullptr};
    PyObject* commandText = nullptr;
    PyObject* directoryText = Py_None;
    PyObject* onExit = Py_None;
    // A parse failure returns null with Python's error set, so system() raises here, unlike
    // send_command().
    if (!PyArg_ParseTupleAndKeywords(args, keywords, "O|OO:system", const_cast<char**>(kKeywords),
                                     &commandText, &directoryText, &onExit))
        return nullptr;
    TextArguments texts;
    char* command = texts.Add(commandText, "system() command");
    char* directory = nullptr;
    if (!command || (directoryText != Py_None && !(directory = texts.Add(directoryText, "system() cwd"))))
        return nullptr;
    // on_exit is checked before anything starts, so a bad callback raises without running the
    // command.
    if (onExit != Py_None && !PyCallable_Check(onExit)) {
        PyErr_SetString(PyExc_TypeError, "system() on_exit must be callable");
        return nullptr;
    }
    std::string folder = FullDirectory(directory);
    std::string error;
    // A listener is made even without a callback, so the output lines still arrive; it keeps the
    // full folder path for them.
    int number = GetShellCommands().Start(
        command, folder.c_str(), new ScriptCommandListener(folder, onExit == Py_None ? nullptr : onExit),
        &error);
    // A start failure is written to the output rather than raised, and the negative number is
    // still returned to the script.
    if (number < 0) {
        std::string line = "Couldn't run '" + std::string(command) + "' in " + folder + ": " + error;
        AppendScriptOutput(line.c_str(), nullptr);
    }
    // The output is revealed after every start attempt, with false here where a failing on_exit
    // passes true.
    RevealScriptOutput(false);
    return PyLong_FromLong(number);
}

PyObject* StopSystemFunction(PyObject*, PyObject*)
{
    return PyLong_FromLong(GetShellCommands().StopAll());
}

PyObject* RenameFunction(PyObject*, PyObject* args)
{
    PyObject* fromText = nullptr;
    PyObject* toText = nullptr;
    if (!PyArg_ParseTuple(args, "OO:rename", &fromText, &toText))
        return nullptr;
    TextArguments texts;
    char* from = texts.Add(fromText, "rename() old path");
    // The new path is converted only when the old one was, so exactly one Python error is set when
    // the function returns null.
    char* to = from ? texts.Add(toText, "rename() new path") : nullptr;
    if (!to)
        return nullptr;
    return PyLong_FromLong(RenameFile(from, to) ? 1 : 0);
}

PyObject* DeleteFunction(PyObject*, PyObject* args)
{
    PyObject* pathText = nullptr;
    if (!PyArg_ParseTuple(args, "O:delete", &pathText))
        return nullptr;
    TextArguments texts;
    char* path = texts.Add(pathText, "delete() path");
    if (!path)
        return nullptr;
    return PyLong_FromLong(DeleteFile(path) ? 1 : 0);
}

// A setting of local_settings.txt as text (numbers as their decimal text), or None.
PyObject* SettingFunction(PyObject*, PyObject* args)
{
    PyObject* nameText = nullptr;
    if (!PyArg_ParseTuple(args, "O:setting", &nameText))
        return nullptr;
    TextArguments texts;
    char* name = texts.Add(nameText, "setting() name");
    if (!name)
        return nullptr;
    if (!g_localSettings)
        Py_RETURN_NONE;
    // Text wins over numbers; then each kind is probed with a default that doubles as a not-set
    // marker.
    if (const char* text = g_localSettings->GetString(name, nullptr))
        return NewPythonText(text);
    int number = g_localSettings->GetInt(name, INT_MIN);
    // GetInt answers INT_MIN both when the name is unset and when it holds INT_MIN, and a second
    // probe with 0 tells the two apart. Example: unset gives INT_MIN and then 0, so the float
    // probe follows; a setting of 80 answers "80" at once.
    if (number != INT_MIN || g_localSettings->GetInt(name, 0) == INT_MIN)
        return PyUnicode_FromFormat("%d", number);
    float real = g_localSettings->GetFloat(name, -1.0f);
    // The same two-probe test with -1.0; %g writes 0.5 as "0.5" and 0.0000001 as "1e-07".
    if (real != -1.0f || g_localSettings->GetFloat(name, 0.0f) == -1.0f) {
        char text[32];
        snprintf(text, sizeof(text), "%g", real);
        return NewPythonText(text);
    }
    Py_RETURN_NONE;
}

// One line for "PythonOutput", from the stream writers.
PyObject* OutputFunction(PyObject*, PyObject* args)
{
    PyObject* lineText = nullptr;
    if (!PyArg_ParseTuple(args, "O:_output", &lineText))
        return nullptr;
    TextArguments texts;
    char* line = texts.Add(lineText, "_output() line");
    if (!line)
        return nullptr;
    AppendScriptOutput(line, nullptr);
    Py_RETURN_NONE;
}

// Casting through a function pointer with no arguments turns a function that takes keywords into
// the PyCFunction type that the table stores.
template <typename Function>
PyCFunction AsMethod(Function function)
{
    // The calling convention is given by the method's flags.
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

// The all-null entry ends the table, which Python reads up to it.
PyMethodDef g_methods[] = {
    {"send_command", SendCommandFunction, METH_VARARGS, "Send a command to the editor."},
    {"system", AsMethod(SystemFunction), METH_VARARGS | METH_KEYWORDS, "Execute a system command line."},
    {"stop_system", StopSystemFunction, METH_NOARGS, "Stop the running system command lines."},
    {"setting", SettingFunction, METH_VARARGS, "A setting of local_settings.txt as text, or None."},
    {"rename", RenameFunction, METH_VARARGS, "Rename a file."},
    {"delete", DeleteFunction, METH_VARARGS, "Delete a file."},
    {"_output", OutputFunction, METH_VARARGS, "Append one line to PythonOutput."},
    {nullptr, nullptr, 0, nullptr},
};

// A size of -1 gives the module no per-module state: everything it uses lives in this file's
// globals.
PyModuleDef g_module = {
    PyModuleDef_HEAD_INIT,
    "editor",
    "The editor's side of its scripts.",
    -1,
    g_methods,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// write() sends each complete line and keeps the text after the last newline: write("a\nb") sends
// "a" and keeps "b", and a later write("c\n") sends "bc". Only str is accepted, and the whole
// length is returned, as io streams do.
const char* const kStreamCatchers = R"(
import editor
import sys

class StreamCatcher:
    """Sends each complete line written to it to PythonOutput."""
    encoding = 'utf-8'
    errors = 'surrogateescape'

    def __init__(self):
        self._pending = ''

    def write(self, text):
        if not isinstance(text, str):
            raise TypeError('write() argument must be str, not ' + type(text).__name__)
        lines = (self._pending + text).split('\n')
        self._pending = lines.pop()
        for line in lines:
            editor._output(line)
        return len(text)

    def writelines(self, lines):
        for line in lines:
            self.write(line)

    def flush(self):
        if self._pending:
            line, self._pending = self._pending, ''
            editor._output(line)

    def isatty(self):
        return False

    def writable(self):
        return True

sys.stderr = StreamCatcher()
sys.stdout = StreamCatcher()
del StreamCatcher
)";

}  // namespace

PyObject* PyInitEditorModule()
{
    // PyModule_Create answers null with a Python error set when the module cannot be made.
    return PyModule_Create(&g_module);
}

bool InstallStreamCatchers()
{
    // PyRun_SimpleString runs the code in __main__ and answers -1 when it raised, after printing
    // the exception.
    return PyRun_SimpleString(kStreamCatchers) == 0;
}
