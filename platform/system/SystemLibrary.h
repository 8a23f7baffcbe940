#pragma once
// Shared libraries opened while the program runs rather than when it starts:
// the ones that the first frame does not need (Python, printing) cost nothing
// until they are used. Each is opened once and stays open.
#include <string>

// Opens the library by file name (searched as the dynamic linker does) with its
// symbols visible to the libraries opened after it; null with the reason in
// `error` ("NAME could not be loaded: ...") when it cannot be opened.
void* SystemOpenLibrary(const char* name, std::string* error);
// The address of `symbol` in an opened library; null with the reason in `error`.
void* SystemLibrarySymbol(void* library, const char* symbol, std::string* error);
