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

// Appends a language for every file of the directory, as LoadLanguagesFromDirectory,
// read only as far as its name and file-name patterns (what chooses it): the
// rest is read by CompleteLanguage. Problems in the part read are reported now.
void LoadLanguageLookupsFromDirectory(const char* directory, LanguageList* list);
// Reads the rest of a language that was read for lookup only, reporting its
// problems as a whole reading would; any other language is left as it is.
// Safe from any thread. Returns the language.
HighlighterLanguage* CompleteLanguage(HighlighterLanguage* language);
// Completes every language of the process-wide list.
void CompleteAllLanguages();

// The process-wide list in the order the syntax files were read; empty until
// LoadLanguages has run.
LanguageList& GetLanguages();
// Reads "data/syntax" (in the program's folder) into the process-wide list, for
// lookup: the languages that the lookups below hand out are complete, and
// CompleteAllLanguages reads the rest. Called once at start-up.
void LoadLanguages();

// The first language of the list with a pattern matching the part of the path
// after its last "/", or null. The forms without a list use the process-wide
// one and complete what they find.
HighlighterLanguage* FindLanguageByFilename(LanguageList& list, const char* path);
HighlighterLanguage* FindLanguageByFilename(const char* path);
// The first language of the list whose name equals `name` ignoring case, or null.
HighlighterLanguage* FindLanguageByName(LanguageList& list, const char* name);
HighlighterLanguage* FindLanguageByName(const char* name);
