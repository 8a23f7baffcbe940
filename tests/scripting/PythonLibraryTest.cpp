// The Python library is opened when the interpreter starts; calls with a
// built argument list pass through to it with the interpreter's own meaning of
// the format (no arguments, one, several, a tuple spread into arguments).
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/PythonLibrary.h"

#include "scripting/PythonInterpreter.h"
#include "scripting/PythonText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Runs each CallCase against a Python function and a bound method defined in __main__, both of
// which return repr() of the positional arguments they received, and compares that text with the
// case's expected string. The suite starts the interpreter and loads the library once, before any
// case runs. Each case then holds PythonLock while it defines the Python code, looks up the two
// objects, makes its call and turns the result into a C string. A case's call gets the function
// and the object and returns a new reference or null, which the test releases.
struct CallCase {
    const char* name;
    std::function<PyObject*(PyObject* function, PyObject* object)> call;
    const char* expected;  // repr() of the arguments the function received
};

// The format decides the argument tuple: "i" with 7 gives (7,), while "(ii)" builds a single tuple
// that the call spreads into arguments, so the function sees (3, 4) and not ((3, 4),).
const CallCase kCases[] = {
    {"NullFormat", [](PyObject* f, PyObject*) { return PyObject_CallFunction(f, nullptr); }, "()"},
    {"EmptyFormat", [](PyObject* f, PyObject*) { return PyObject_CallFunction(f, ""); }, "()"},
    {"OneNumber", [](PyObject* f, PyObject*) { return PyObject_CallFunction(f, "i", 7); }, "(7,)"},
    {"TwoValues", [](PyObject* f, PyObject*) { return PyObject_CallFunction(f, "is", 1, "two"); },
     "(1, 'two')"},
    {"BuiltTuple", [](PyObject* f, PyObject*) { return PyObject_CallFunction(f, "(ii)", 3, 4); }, "(3, 4)"},
    {"OneTupleObject",
     [](PyObject* f, PyObject*) {
         // A lone "O" argument that is a tuple is spread the same way, so ('a', 'b') arrives as
         // two arguments; the tuple is a new reference from Py_BuildValue and is released after
         // the call, whatever the call returns.
         PyObject* tuple = Py_BuildValue("(ss)", "a", "b");
         PyObject* result = PyObject_CallFunction(f, "O", tuple);
         Py_DECREF(tuple);
         return result;
     },
     "('a', 'b')"},
    {"MethodWithoutFormat", [](PyObject*, PyObject* o) { return PyObject_CallMethod(o, "show", nullptr); },
     "()"},
    {"MethodWithNumber", [](PyObject*, PyObject* o) { return PyObject_CallMethod(o, "show", "i", -5); },
     "(-5,)"},
};

class PythonLibraryTest : public testing::TestWithParam<CallCase> {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        // The interpreter is started before the library is loaded, and the error text from either
        // step is printed with its failed assertion.
        ASSERT_TRUE(StartPythonInterpreter(PythonStartOptions(), &error)) << error;
        ASSERT_TRUE(LoadPythonLibrary(&error)) << error;
    }
};

TEST_P(PythonLibraryTest, CallsWithTheFormatsMeaning)
{
    PythonLock lock;
    ASSERT_EQ(PyRun_SimpleString("def vellix_show(*a):\n    return repr(a)\n"
                                 "class VellixShower:\n    def show(self, *a):\n        return repr(a)\n"
                                 "vellix_shower = VellixShower()\n"),
              0);
    // PyModule_GetDict and PyDict_GetItemString give borrowed references, so function and object
    // are not released here.
    PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyObject* function = PyDict_GetItemString(globals, "vellix_show");
    PyObject* object = PyDict_GetItemString(globals, "vellix_shower");
    ASSERT_TRUE(function && object);
    PyObject* result = GetParam().call(function, object);
    ASSERT_NE(result, nullptr);
    // The returned string is freed with free() at the end, and a null answer fails the case.
    char* text = PythonTextToNewStr(result, "result");
    Py_DECREF(result);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, GetParam().expected);
    free(text);
}

INSTANTIATE_TEST_SUITE_P(Cases, PythonLibraryTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CallCase>& info) { return info.param.name; });

}  // namespace
