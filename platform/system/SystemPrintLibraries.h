#pragma once
// cairo (drawing PDF pages) and the CUPS client library are opened the first
// time something is printed, not when the program starts: the program does not
// link them. The functions SystemPrinter calls are defined in
// SystemPrintLibraries.cpp and pass each call on to the opened libraries.
#include <string>

// Open a library and find every function used from it; false with the reason
// in `error` when it is missing. Later calls answer the first result.
bool SystemLoadCairo(std::string* error);  // PDF pages
bool SystemLoadCups(std::string* error);   // sending jobs to a printer
