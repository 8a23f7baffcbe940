#pragma once
// Text crossing between the editor and Python. The editor's strings are UTF-8
// bytes that need not be valid; Python sees them as str decoded with
// "surrogateescape", and str goes back to the same bytes, so every byte of a
// document survives a round trip through a script. Call with the lock held.

typedef struct _object PyObject;

// A new str of the bytes (null gives None). New reference; null with a Python
// error set only when memory runs out.
PyObject* NewPythonText(const char* bytes);

// The bytes of a str (encoded back with "surrogateescape") or of a bytes
// object, as a heap string (free()). Null with a Python error set when the
// object is neither, cannot be encoded, or holds a NUL character (the editor's
// strings end at the first one).
char* PythonTextToNewStr(PyObject* object, const char* what);
