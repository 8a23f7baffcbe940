#pragma once
// Helpers shared by the readers of the key and menu files, which users edit by hand.
#include <functional>

class TextReader;

// Calls readLine for every line of the file that holds a token; a file that
// cannot be opened is reported ("Couldn't open '%s'") and nothing is read.
void ReadHandEditedFile(const char* path, const std::function<void(TextReader&)>& readLine);

// Creates the user's own file containing only `header`; nothing is reported
// when that fails (the user simply has no file to edit).
void CreateUserConfigFile(const char* path, const char* header);
// Reports a fault of the reader's current line: what, then the file and line.
void ReportLineFault(const char* what, TextReader& reader);
// Frees *field and stores a heap copy of text in it.
void ReplaceHeapString(char** field, const char* text);
