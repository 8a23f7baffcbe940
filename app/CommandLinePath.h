#pragma once
// The one optional file path of the command line.

// The path given by the arguments after the program name, or null when there is
// none. The arguments are joined with blanks into one path, one leading and one
// trailing double quote are dropped, and a relative path is made absolute against
// `currentDirectory` (the directory the program was started from). A heap string.
char* CommandLinePath(int argc, const char* const* argv, const char* currentDirectory);
