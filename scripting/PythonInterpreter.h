#pragma once
// The process's one embedded Python interpreter: started once, never finalised.
//
// It starts isolated from the environment (PYTHONHOME, PYTHONPATH and the other
// PYTHON* variables are ignored, so a variable meant for another Python cannot
// break it) in UTF-8 mode, finds the standard library of the Python it was
// built against, leaves the process's signals alone and registers the module
// `editor` before it starts. Between calls the interpreter's lock is released,
// so threads that scripts start keep running; every entry takes it with a
// PythonLock.
#include <string>

typedef struct _object PyObject;

struct PythonStartOptions {
    // The prefix holding lib/pythonX.Y (null: the one the program was built with).
    const char* home = nullptr;
};

// Starts the interpreter on the first call; later calls answer the first
// answer. On failure *error holds a text for the user.
bool StartPythonInterpreter(const PythonStartOptions& options, std::string* error);
bool IsPythonRunning();

// Holds the interpreter's lock for the current thread while it exists (nests).
class PythonLock {
public:
    PythonLock();
    ~PythonLock();
    PythonLock(const PythonLock&) = delete;
    PythonLock& operator=(const PythonLock&) = delete;

private:
    int m_state;
};

// Reports the pending Python exception as a traceback through sys.stderr (and
// so into "PythonOutput"). A SystemExit is reported too, but never ends the
// editor. Call with the lock held.
void PrintPythonError();

// Sends what sys.stdout and sys.stderr hold of an unfinished line. Lock held.
void FlushPythonStreams();
