#pragma once
// The built-in Python module `editor`, through which scripts reach the editor:
//
//   send_command(object, command[, args])  sends a named command as a key
//       binding would (to any receiver, not only the focused one); answers the
//       result text, or None
//   system(command, cwd=None, on_exit=None)  runs "/bin/sh -c command" in the
//       background; its output lines arrive in "PythonOutput" as they come,
//       and on_exit(status) is called when it ends. Answers the command's
//       number (> 0), or -1 when it could not be started
//   stop_system()  asks every running command to stop (a second call ends
//       them at once); answers how many were running
//   setting(name)  a setting of local_settings.txt as text (numbers as their
//       decimal text), or None when it is not set
//   rename(old, new), delete(path)  answer 1 on success, 0 otherwise
//
// Strings cross as UTF-8 with "surrogateescape" both ways (bytes are accepted
// too), so undecodable bytes survive.

typedef struct _object PyObject;

// The module's init function, registered before the interpreter starts.
PyObject* PyInitEditorModule();

// Replaces sys.stdout and sys.stderr by writers that send each line to
// "PythonOutput" (a line is sent when it is complete, or by flush()).
// Answers false when the code could not run. Call with the lock held.
bool InstallStreamCatchers();
