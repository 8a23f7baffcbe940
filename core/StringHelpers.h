#pragma once
// Small helpers on 8-bit, zero-terminated strings. Heap strings come from
// malloc (NewStr) and are released with free().

char* NewStr(const char* text);
// NewStr of the first `length` bytes of text.
char* NewStrN(const char* text, int length);
// A new heap string holding the texts one after the other (the third may be left out).
char* NewStrJoin(const char* first, const char* second, const char* third = "");

bool StartsWithNoCase(const char* text, const char* prefix);
// Whole strings equal ignoring the case of ASCII letters (the program's name comparison).
bool EqualsNoCase(const char* a, const char* b);
int CompareNoCase(const char* a, const char* b);

// Copy with each of ^ [ ] ( ) ? { $ . * + | \ preceded by a backslash.
char* EscapeRegexChars(const char* text);
// "*" becomes ".*", "." becomes "\.", everything else is copied; out is always terminated.
void GlobToRegex(const char* pattern, char* out, int size);
// Decimal text with commas between groups of three digits; out needs 15 bytes.
void FormatWithCommas(char* out, int value);

// Whether stepping from ch to text[pos] crosses a word boundary.
bool IsWordBoundary(char ch, const char* text, int pos);
// Letters, digits, "_" and bytes of 0x80 and above (UTF-8 sequences) make words.
bool IsWordChar(char ch);
