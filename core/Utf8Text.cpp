/*
 * Measures UTF-8 characters by checking the lead byte, the allowed range of the second byte and
 * the continuation bytes, and counts any byte that fails as a one-byte character. The other three
 * functions step through text with Utf8CharLength, so they agree on where characters start.
 */
#include "core/Utf8Text.h"

namespace {

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of a valid sequence starting with `lead`, or 1 for a byte that starts none.
int ExpectedLength(unsigned char lead)
{
    // 0xC0, 0xC1, continuation bytes and leads above 0xF4 fall through to 1.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// The range allowed for the second byte rules out overlong forms, surrogates
// and code points above U+10FFFF.
bool SecondByteValid(unsigned char lead, unsigned char second)
{
    if (lead == 0xE0)
        return second >= 0xA0 && second <= 0xBF;
    if (lead == 0xED)
        return second >= 0x80 && second <= 0x9F;
    if (lead == 0xF0)
        return second >= 0x90 && second <= 0xBF;
    if (lead == 0xF4)
        return second >= 0x80 && second <= 0x8F;
    return IsContinuation(second);
}

}

int Utf8CharLength(const char* text, int length, int at)
{
    if (at < 0 || at >= length)
        return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    int expected = ExpectedLength(bytes[at]);
    // A sequence that would run past length counts as its lead byte alone.
    if (expected == 1 || at + expected > length)
        return 1;
    if (!SecondByteValid(bytes[at], bytes[at + 1]))
        return 1;
    for (int i = 2; i < expected; ++i)
        if (!IsContinuation(bytes[at + i]))
            return 1;
    return expected;
}

int Utf8PreviousCharStart(const char* text, int length, int at)
{
    if (at <= 0)
        return 0;
    if (at > length)
        at = length;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    // Tries starts 2, 3 and 4 bytes back, stopping once the byte after a candidate is not a
    // continuation, since no sequence can then span it. For C3 A9 with at 2, start 0 has length 2
    // and is answered.
    for (int back = 2; back <= 4 && at - back >= 0; ++back) {
        int start = at - back;
        if (!IsContinuation(bytes[start + 1]))
            break;
        if (Utf8CharLength(text, length, start) == back)
            return start;
    }
    return at - 1;
}

int Utf8CharCount(const char* text, int length, int at)
{
    if (at > length)
        at = length;
    int count = 0;
    for (int i = 0; i < at; i += Utf8CharLength(text, length, i))
        ++count;
    return count;
}

int Utf8IndexOfChar(const char* text, int length, int count)
{
    int i = 0;
    for (; i < length && count > 0; --count)
        i += Utf8CharLength(text, length, i);
    return i;
}
