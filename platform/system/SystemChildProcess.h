#pragma once
// Running another program as a child process, without a shell: the arguments go
// to the program exactly as given, so no file or directory name can change what
// is run.

// Runs argv[0] (looked up on PATH when it holds no "/") with the argument vector
// argv (null-terminated), standard input from /dev/null, standard output
// captured and standard error inherited; waits for it to end. *output receives
// the captured bytes as a heap string (at most maxOutput bytes are kept; the rest
// is read and dropped). Answers the exit status 0 … 255, or -1 when the program
// could not be started or did not end normally (*output is then null).
int SystemRunProgram(const char* const* argv, char** output, int maxOutput);

// Whether an executable of that name is on PATH (or, with a "/", at that path).
bool SystemProgramAvailable(const char* name);
