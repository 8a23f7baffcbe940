#pragma once
// Characters in document lines are UTF-8 sequences. A byte that does not start
// a valid sequence (or a sequence cut short) counts as one character of its own.

// Bytes of the character that starts at text[at]; 0 when at is at or past length.
int Utf8CharLength(const char* text, int length, int at);
// Index of the start of the character that ends just before text[at]; 0 when at <= 0.
int Utf8PreviousCharStart(const char* text, int length, int at);
// Number of characters in the first `at` bytes (at is clamped into 0 … length).
int Utf8CharCount(const char* text, int length, int at);
// Byte index of character number `count`, or length when the text has fewer.
int Utf8IndexOfChar(const char* text, int length, int count);
