#pragma once
// Finds the file position that a line of tool output points at, so that the
// line can become a link: compiler and linter messages ("FILE:LINE:",
// "FILE:LINE:COL: error: ..."), the "In file included from FILE:LINE" lines of
// C compilers and the 'File "FILE", line LINE' lines of Python tracebacks.
#include <string>

struct MessageLocation {
    std::string file;  // as written in the line (may be relative)
    int line = 0;      // counted from 1
};

// True when the line starts with one of the forms above; the file part is not
// checked against the disk here.
bool FindMessageLocation(const char* text, MessageLocation* location);
