#pragma once
// The program's command line: options and the files to open.
#include <string>
#include <vector>

// One file named on the command line. Line and column count from 1, as
// compilers print them; 0 when not given.
struct FileArgument {
    std::string path;
    int line = 0;
    int column = 0;
};

struct CommandLineArguments {
    enum Action {
        Run,
        ShowHelp,
        ShowVersion,
        Fail,
    };
    Action action = Run;
    std::string error;  // with Fail: one line for standard error
    std::vector<FileArgument> files;
    bool wait = false;         // --wait: return when the named documents are closed
    bool newInstance = false;  // --new-instance: neither hand over nor take the socket
    bool readStdin = false;    // "-": standard input into a new untitled document
};

using FileExistsQuery = bool (*)(const char* path);

// Parses argv. Relative paths are made absolute against `currentDirectory`.
// "FILE:LINE" and "FILE:LINE:COL" are split only when no file of that exact name
// exists (asked through `exists`); "+LINE FILE" applies to the next file.
CommandLineArguments ParseCommandLine(int argc, const char* const* argv, const char* currentDirectory,
                                      FileExistsQuery exists);

// The usage text printed by --help.
const char* CommandLineUsage();
