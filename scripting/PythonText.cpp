/*
 * Converts between the editor's byte strings and Python text. NewPythonText decodes bytes into a
 * str, and PythonTextToNewStr turns a str or bytes back into a malloc'd C string; both use
 * "surrogateescape" so that bytes that are not valid UTF-8 come back unchanged.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

// After Python.h, whose None it replaces.
#include "scripting/PythonLibrary.h"

#include "scripting/PythonText.h"

#include <cstdlib>
#include <cstring>

PyObject* NewPythonText(const char* bytes)
{
    if (!bytes)
        Py_RETURN_NONE;
    return PyUnicode_DecodeUTF8(bytes, static_cast<Py_ssize_t>(strlen(bytes)), "surrogateescape");
}

char* PythonTextToNewStr(PyObject* object, const char* what)
{
    PyObject* encoded = nullptr;
    if (PyUnicode_Check(object)) {
        encoded = PyUnicode_AsEncodedString(object, "utf-8", "surrogateescape");
        if (!encoded)
            return nullptr;
    } else if (PyBytes_Check(object)) {
        // A bytes object is passed through with a new reference, so the single Py_DECREF below
        // serves both branches.
        encoded = Py_NewRef(object);
    } else {
        PyErr_Format(PyExc_TypeError, "%s must be str or bytes, not %.100s", what, Py_TYPE(object)->tp_name);
        return nullptr;
    }
    char* data = PyBytes_AS_STRING(encoded);
    Py_ssize_t length = PyBytes_GET_SIZE(encoded);
    if (memchr(data, 0, static_cast<size_t>(length))) {
        Py_DECREF(encoded);
        PyErr_Format(PyExc_ValueError, "%s holds a NUL character", what);
        return nullptr;
    }
    char* copy = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    // Copies length + 1 bytes, because a bytes object's buffer always ends in a terminating NUL,
    // and that NUL ends the copy.
    memcpy(copy, data, static_cast<size_t>(length) + 1);
    Py_DECREF(encoded);
    return copy;
}
