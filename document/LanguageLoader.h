#pragma once
// Reading syntax files into languages, and the process-wide list of languages
// that documents choose from by file name or by name.
#include "core/LinkedList.h"
#include "document/HighlighterLanguage.h"

using LanguageList = LinkedList<HighlighterLanguage*>;

// Reads one syntax file into a new language. Problems are reported through
// FatalAssert with the file name and line; the language keeps what was read.
HighlighterLanguage* ReadSyntaxFile(const char* path);

// Appends a language for every file of the directory (subdirectories are not
// entered), in listing order. A missing directory adds nothing.
void LoadLanguagesFromDirectory(const char* directory, LanguageList* list);

// The process-wide list in the order the syntax files were read; empty until
// LoadLanguages has run.
LanguageList& GetLanguages();
// Reads "data/syntax" (relative to the program's folder, the working directory)
// into the process-wide list. Called once at start-up.
void LoadLanguages();

// The first language of the list with a pattern matching the part of the path
// after its last "/", or null.
HighlighterLanguage* FindLanguageByFilename(LanguageList& list, const char* path);
HighlighterLanguage* FindLanguageByFilename(const char* path);
// The first language of the list whose name equals `name` ignoring case, or null.
HighlighterLanguage* FindLanguageByName(LanguageList& list, const char* name);
HighlighterLanguage* FindLanguageByName(const char* name);
