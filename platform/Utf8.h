#pragma once
// UTF-8 sequences: one sequence is one character on screen.
#include <cstdint>

// The length of the valid UTF-8 sequence at `text` within `available` bytes (1 to
// 4), with its code point; 0 when the first byte does not start a valid, complete
// sequence (stray continuation bytes, overlong forms, surrogates, values above
// U+10FFFF, a sequence cut short).
int DecodeUtf8(const char* text, int available, uint32_t* codePoint);
