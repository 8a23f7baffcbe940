/*
 * Opens the Python shared library at run time and defines here every Python API symbol the
 * scripting files use, so those calls resolve to these definitions and reach the library only
 * through pointers. An X-macro list of names drives all of this: it declares a table of typed
 * function pointers, fills the table from the opened library, and produces one forwarder per name.
 * Exception objects are copied into global variables that carry the API's names. Python() loads
 * the library on first use, variadic calls are rebuilt on their va_list forms, and the
 * call-with-format functions share CallWithFormat.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/PythonLibrary.h"

#include "core/FatalAssert.h"
#include "platform/system/SystemLibrary.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Where the Python library the program is built against lies (its pkg-config libdir).
#ifndef VELLIX_PYTHON_LIBDIR
#define VELLIX_PYTHON_LIBDIR ""
#endif

// Every function of the Python API that the scripting files call, found in
// the opened library; the variadic ones go through their va_list forms.
#define VELLIX_PYTHON_FUNCTIONS(X)                                                                           \
    X(PyCallable_Check)                                                                                      \
    X(PyConfig_Clear)                                                                                        \
    X(PyConfig_InitIsolatedConfig)                                                                           \
    X(PyConfig_SetBytesArgv)                                                                                 \
    X(PyConfig_SetBytesString)                                                                               \
    X(PyDict_DelItemString)                                                                                  \
    X(PyDict_GetItemString)                                                                                  \
    X(PyDict_SetItemString)                                                                                  \
    X(PyErr_Clear)                                                                                           \
    X(PyErr_Display)                                                                                         \
    X(PyErr_ExceptionMatches)                                                                                \
    X(PyErr_Fetch)                                                                                           \
    X(PyErr_FormatV)                                                                                         \
    X(PyErr_NormalizeException)                                                                              \
    X(PyErr_Occurred)                                                                                        \
    X(PyErr_Print)                                                                                           \
    X(PyErr_Restore)                                                                                         \
    X(PyErr_SetString)                                                                                       \
    X(PyEval_SaveThread)                                                                                     \
    X(PyGILState_Ensure)                                                                                     \
    X(PyGILState_Release)                                                                                    \
    X(PyImport_AddModule)                                                                                    \
    X(PyImport_AppendInittab)                                                                                \
    X(PyLong_AsLongLongAndOverflow)                                                                          \
    X(PyLong_FromLong)                                                                                       \
    X(PyModule_Create2)                                                                                      \
    X(PyModule_GetDict)                                                                                      \
    X(PyNumber_Long)                                                                                         \
    X(PyObject_CallNoArgs)                                                                                   \
    X(PyObject_CallObject)                                                                                   \
    X(PyObject_CallOneArg)                                                                                   \
    X(PyObject_GetAttrString)                                                                                \
    X(PyObject_Str)                                                                                          \
    X(PyPreConfig_InitIsolatedConfig)                                                                        \
    X(PyRun_FileExFlags)                                                                                     \
    X(PyRun_SimpleStringFlags)                                                                               \
    X(PyStatus_Exception)                                                                                    \
    X(PyStatus_IsExit)                                                                                       \
    X(PySys_GetObject)                                                                                       \
    X(PySys_WriteStderr)                                                                                     \
    X(PyTuple_Pack)                                                                                          \
    X(PyUnicode_AsEncodedString)                                                                             \
    X(PyUnicode_DecodeUTF8)                                                                                  \
    X(PyUnicode_FromFormatV)                                                                                 \
    X(Py_InitializeFromConfig)                                                                               \
    X(Py_PreInitialize)                                                                                      \
    X(_PyArg_VaParseTupleAndKeywords_SizeT)                                                                  \
    X(_PyArg_VaParse_SizeT)                                                                                  \
    X(_Py_Dealloc)                                                                                           \
    X(_Py_VaBuildValue_SizeT)

// The objects of the API that are reached as data.
#define VELLIX_PYTHON_OBJECTS(X)                                                                             \
    X(PyExc_SystemExit)                                                                                      \
    X(PyExc_TypeError)                                                                                       \
    X(PyExc_ValueError)

namespace {

// One pointer per listed function, each typed by decltype from its declaration in Python.h, so a
// forwarder whose argument list disagrees fails to compile. none holds the address of the
// library's None object.
struct PythonFunctions {
#define VELLIX_PYTHON_MEMBER(name) decltype(&::name) name = nullptr;
    VELLIX_PYTHON_FUNCTIONS(VELLIX_PYTHON_MEMBER)
#undef VELLIX_PYTHON_MEMBER
    PyObject* none = nullptr;
};

// g_python is filled by FindFunctions. g_load is the state SystemLoadLibraryOnce keeps for the
// load, and Python() checks it with Loaded().
PythonFunctions g_python;
SystemLibraryLoad g_load;

bool FindFunctions(void* library, std::string* error)
{
#define VELLIX_PYTHON_FIND(name)                                                                             \
    g_python.name = reinterpret_cast<decltype(g_python.name)>(SystemLibrarySymbol(library, #name, error));   \
    if (!g_python.name)                                                                                      \
        return false;
    // Stops at the first symbol that is not found, returning false with the error text from
    // SystemLibrarySymbol; pointers found before it stay set. The exception objects are PyObject*
    // variables inside the library, so the address found is dereferenced and the pointer stored in
    // it is copied.
    VELLIX_PYTHON_FUNCTIONS(VELLIX_PYTHON_FIND)
#undef VELLIX_PYTHON_FIND
#define VELLIX_PYTHON_FIND_OBJECT(name)                                                                      \
    if (PyObject** object = static_cast<PyObject**>(SystemLibrarySymbol(library, #name, error)))             \
        name = *object;                                                                                      \
    else                                                                                                     \
        return false;
    VELLIX_PYTHON_OBJECTS(VELLIX_PYTHON_FIND_OBJECT)
#undef VELLIX_PYTHON_FIND_OBJECT
    g_python.none = static_cast<PyObject*>(SystemLibrarySymbol(library, "_Py_NoneStruct", error));
    // _Py_NoneStruct is the None object itself, so its address, not a pointer stored there, is
    // kept.
    return g_python.none != nullptr;
}

// The functions, for a call that comes before the interpreter was started (it
// opens the library then); a library that cannot be opened at that point is
// an internal failure, since every start goes through LoadPythonLibrary first.
const PythonFunctions& Python()
{
    // Loads the library for a call made before StartPythonInterpreter. abort follows FatalAssert,
    // so a call never goes on with unset pointers.
    if (!g_load.Loaded()) {
        std::string error;
        if (!LoadPythonLibrary(&error)) {
            FatalAssert(false, error.c_str());
            abort();
        }
    }
    return g_python;
}

// A call with a built argument list, as PyObject_CallFunction makes it: no
// arguments for an empty format, a built tuple as the arguments, any other
// single value as the one argument.
PyObject* CallWithFormat(PyObject* callable, const char* format, va_list arguments)
{
    // A null callable gives null without any call.
    if (!callable)
        return nullptr;
    // A null or empty format calls with no arguments at all.
    if (!format || !*format)
        return Python().PyObject_CallNoArgs(callable);
    // The format decides the argument list. "(is)" or "ii" build a tuple that becomes the whole
    // list, while "s" builds one str that is packed into a 1-tuple below.
    PyObject* built = Python()._Py_VaBuildValue_SizeT(format, arguments);
    if (!built)
        return nullptr;
    PyObject* result = nullptr;
    if (PyTuple_Check(built)) {
        result = Python().PyObject_CallObject(callable, built);
    } else if (PyObject* tuple = Python().PyTuple_Pack(1, built)) {
        result = Python().PyObject_CallObject(callable, tuple);
        Py_DECREF(tuple);
    }
    Py_DECREF(built);
    return result;
}

}  // namespace

// Defines the API's data symbols, which are filled by FindFunctions; the extern declarations in
// Python.h resolve to these variables.
#define VELLIX_PYTHON_DEFINE_OBJECT(name) PyObject* name = nullptr;
VELLIX_PYTHON_OBJECTS(VELLIX_PYTHON_DEFINE_OBJECT)
#undef VELLIX_PYTHON_DEFINE_OBJECT

const char* PythonLibraryName()
{
    // Made from the compile-time version: for 3.12 this gives "libpython3.12.so.1.0".
    return "libpython" Py_STRINGIFY(PY_MAJOR_VERSION) "." Py_STRINGIFY(PY_MINOR_VERSION) ".so.1.0";
}

bool LoadPythonLibrary(std::string* error)
{
    // The library the program was built against first, then whichever the
    // dynamic linker finds by name.
    std::string path = std::string(VELLIX_PYTHON_LIBDIR) + "/" + PythonLibraryName();
    // The first candidate is the path under the build's libdir; an empty libdir gives null in its
    // place, and the bare name comes second. FindFunctions is run on the opened library, and its
    // false result makes the load fail with its error text.
    return SystemLoadLibraryOnce(&g_load,
                                 {VELLIX_PYTHON_LIBDIR[0] ? path.c_str() : nullptr, PythonLibraryName()},
                                 FindFunctions, error);
}

PyObject* PythonNone()
{
    // Loads the library first if needed.
    return Python().none;
}

// The entry points of the API, each passing the call on.
#define VELLIX_PYTHON_PASS(result, name, parameters, arguments)                                              \
    extern "C" result name parameters                                                                        \
    {                                                                                                        \
        return Python().name arguments;                                                                      \
    }

// Each definition has the API's exact name and C linkage, so calls compiled from Python.h land
// here and go through Python(), which loads the library on demand. _Py_Dealloc is included because
// the Py_DECREF macro calls it when a count reaches zero.
VELLIX_PYTHON_PASS(int, PyCallable_Check, (PyObject * o), (o))
VELLIX_PYTHON_PASS(void, PyConfig_Clear, (PyConfig * config), (config))
VELLIX_PYTHON_PASS(void, PyConfig_InitIsolatedConfig, (PyConfig * config), (config))
VELLIX_PYTHON_PASS(PyStatus, PyConfig_SetBytesArgv, (PyConfig * config, Py_ssize_t argc, char* const* argv),
                   (config, argc, argv))
VELLIX_PYTHON_PASS(PyStatus, PyConfig_SetBytesString, (PyConfig * config, wchar_t** field, const char* text),
                   (config, field, text))
VELLIX_PYTHON_PASS(int, PyDict_DelItemString, (PyObject * dict, const char* key), (dict, key))
VELLIX_PYTHON_PASS(PyObject*, PyDict_GetItemString, (PyObject * dict, const char* key), (dict, key))
VELLIX_PYTHON_PASS(int, PyDict_SetItemString, (PyObject * dict, const char* key, PyObject* item),
                   (dict, key, item))
VELLIX_PYTHON_PASS(void, PyErr_Clear, (void), ())
VELLIX_PYTHON_PASS(void, PyErr_Display, (PyObject * type, PyObject* value, PyObject* traceback),
                   (type, value, traceback))
VELLIX_PYTHON_PASS(int, PyErr_ExceptionMatches, (PyObject * exception), (exception))
VELLIX_PYTHON_PASS(void, PyErr_Fetch, (PyObject * *type, PyObject** value, PyObject** traceback),
                   (type, value, traceback))
VELLIX_PYTHON_PASS(void, PyErr_NormalizeException, (PyObject * *type, PyObject** value, PyObject** traceback),
                   (type, value, traceback))
VELLIX_PYTHON_PASS(PyObject*, PyErr_Occurred, (void), ())
VELLIX_PYTHON_PASS(void, PyErr_Print, (void), ())
VELLIX_PYTHON_PASS(void, PyErr_Restore, (PyObject * type, PyObject* value, PyObject* traceback),
                   (type, value, traceback))
VELLIX_PYTHON_PASS(void, PyErr_SetString, (PyObject * exception, const char* text), (exception, text))
VELLIX_PYTHON_PASS(PyThreadState*, PyEval_SaveThread, (void), ())
VELLIX_PYTHON_PASS(PyGILState_STATE, PyGILState_Ensure, (void), ())
VELLIX_PYTHON_PASS(void, PyGILState_Release, (PyGILState_STATE state), (state))
VELLIX_PYTHON_PASS(PyObject*, PyImport_AddModule, (const char* name), (name))
VELLIX_PYTHON_PASS(int, PyImport_AppendInittab, (const char* name, PyObject* (*initialise)(void)),
                   (name, initialise))
VELLIX_PYTHON_PASS(long long, PyLong_AsLongLongAndOverflow, (PyObject * object, int* overflow),
                   (object, overflow))
VELLIX_PYTHON_PASS(PyObject*, PyLong_FromLong, (long value), (value))
VELLIX_PYTHON_PASS(PyObject*, PyModule_Create2, (PyModuleDef * definition, int version),
                   (definition, version))
VELLIX_PYTHON_PASS(PyObject*, PyModule_GetDict, (PyObject * module), (module))
VELLIX_PYTHON_PASS(PyObject*, PyNumber_Long, (PyObject * object), (object))
VELLIX_PYTHON_PASS(PyObject*, PyObject_CallNoArgs, (PyObject * callable), (callable))
VELLIX_PYTHON_PASS(PyObject*, PyObject_CallOneArg, (PyObject * callable, PyObject* argument),
                   (callable, argument))
VELLIX_PYTHON_PASS(PyObject*, PyObject_Str, (PyObject * object), (object))
VELLIX_PYTHON_PASS(void, PyPreConfig_InitIsolatedConfig, (PyPreConfig * config), (config))
VELLIX_PYTHON_PASS(PyObject*, PyRun_FileExFlags,
                   (FILE * file, const char* name, int start, PyObject* globals, PyObject* locals,
                    int closeIt, PyCompilerFlags* flags),
                   (file, name, start, globals, locals, closeIt, flags))
VELLIX_PYTHON_PASS(int, PyRun_SimpleStringFlags, (const char* text, PyCompilerFlags* flags), (text, flags))
VELLIX_PYTHON_PASS(int, PyStatus_Exception, (PyStatus status), (status))
VELLIX_PYTHON_PASS(int, PyStatus_IsExit, (PyStatus status), (status))
VELLIX_PYTHON_PASS(PyObject*, PySys_GetObject, (const char* name), (name))
VELLIX_PYTHON_PASS(PyObject*, PyUnicode_AsEncodedString,
                   (PyObject * text, const char* encoding, const char* errors), (text, encoding, errors))
VELLIX_PYTHON_PASS(PyObject*, PyUnicode_DecodeUTF8,
                   (const char* bytes, Py_ssize_t length, const char* errors), (bytes, length, errors))
VELLIX_PYTHON_PASS(PyStatus, Py_InitializeFromConfig, (const PyConfig* config), (config))
VELLIX_PYTHON_PASS(PyStatus, Py_PreInitialize, (const PyPreConfig* config), (config))
VELLIX_PYTHON_PASS(void, _Py_Dealloc, (PyObject * object), (object))

#undef VELLIX_PYTHON_PASS

extern "C" PyObject* PyErr_Format(PyObject* exception, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // A variadic function cannot pass its own ... on to another, so each variadic entry collects a
    // va_list and calls the library's va_list form, here PyErr_FormatV.
    PyObject* result = Python().PyErr_FormatV(exception, format, arguments);
    va_end(arguments);
    return result;
}

extern "C" PyObject* PyUnicode_FromFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The same pattern applies here, with PyUnicode_FromFormatV.
    PyObject* result = Python().PyUnicode_FromFormatV(format, arguments);
    va_end(arguments);
    return result;
}

extern "C" void PySys_WriteStderr(const char* format, ...)
{
    // The interpreter's own form writes at most 1000 bytes as well.
    char text[1001];
    va_list arguments;
    va_start(arguments, format);
    // Output longer than 1000 bytes is cut off. The text is then passed as the argument of "%s",
    // so a % inside it is not read as a directive a second time.
    vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    Python().PySys_WriteStderr("%s", text);
}

extern "C" PyObject* _Py_BuildValue_SizeT(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // This uses the same builder that CallWithFormat uses, so a format means the same thing in
    // both places.
    PyObject* result = Python()._Py_VaBuildValue_SizeT(format, arguments);
    va_end(arguments);
    return result;
}

extern "C" int _PyArg_ParseTuple_SizeT(PyObject* arguments, const char* format, ...)
{
    va_list targets;
    va_start(targets, format);
    // There is no table entry for _PyArg_ParseTuple_SizeT itself; its va_list form
    // _PyArg_VaParse_SizeT does the parsing.
    int parsed = Python()._PyArg_VaParse_SizeT(arguments, format, targets);
    va_end(targets);
    return parsed;
}

extern "C" int _PyArg_ParseTupleAndKeywords_SizeT(PyObject* arguments, PyObject* keywords, const char* format,
                                                  char** names, ...)
{
    va_list targets;
    // va_start takes names, the last fixed parameter; the values after it are the addresses that
    // receive the parsed results.
    va_start(targets, names);
    int parsed = Python()._PyArg_VaParseTupleAndKeywords_SizeT(arguments, keywords, format, names, targets);
    va_end(targets);
    return parsed;
}

extern "C" PyObject* _PyObject_CallFunction_SizeT(PyObject* callable, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // Argument lists follow CallWithFormat: an empty format means no arguments, a tuple means the
    // whole list, and any other value is the single argument.
    PyObject* result = CallWithFormat(callable, format, arguments);
    va_end(arguments);
    return result;
}

extern "C" PyObject* _PyObject_CallMethod_SizeT(PyObject* object, const char* name, const char* format, ...)
{
    // The method is fetched as an attribute, which already binds it to object, and is then called
    // as a plain callable. A failed lookup returns null with Python's error set.
    PyObject* method = Python().PyObject_GetAttrString(object, name);
    if (!method)
        return nullptr;
    va_list arguments;
    va_start(arguments, format);
    PyObject* result = CallWithFormat(method, format, arguments);
    va_end(arguments);
    // The reference from the attribute lookup is owned here, so it is dropped after the call,
    // whatever the call's outcome.
    Py_DECREF(method);
    return result;
}
