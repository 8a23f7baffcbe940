#pragma once
// The Python library is opened when the interpreter starts (after the first
// frame), not when the program starts: the program does not link it. The
// interpreter's functions that the scripting files call are defined in
// PythonLibrary.cpp and pass each call on to the opened library.
//
// Included after <Python.h> by every file that uses the Python API: the one
// object the API reaches as data, None, is taken from the opened library.
#include <string>

typedef struct _object PyObject;

// Opens the Python library and finds every function the scripting files use;
// false with the reason in `error` when the library or a function is missing.
// Called once the interpreter is to start; later calls answer the first result.
bool LoadPythonLibrary(std::string* error);

// The file name of the Python library the program was built against.
const char* PythonLibraryName();

PyObject* PythonNone();

#ifdef Py_None
#undef Py_None
#define Py_None (PythonNone())
#endif
