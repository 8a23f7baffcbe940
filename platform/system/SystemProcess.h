#pragma once
// The program file's location, in the system layer.

// The folder of the running program (from /proc/self/exe), without a trailing "/".
bool SystemProgramDirectory(char* out, int size);

// Starts the running program again with these arguments (null-terminated,
// without argv[0]) as a process that outlives this one: a session of its own,
// standard input from /dev/null. Answers its process id, or -1.
int SystemStartProgramCopy(const char* const* arguments);
// True while that process runs; once it has ended it is reaped and false.
bool SystemProcessRunning(int pid);
