/*
 * Implements heap-string builders on malloc, ASCII case-insensitive comparison through tolower on
 * unsigned bytes, regex and glob conversion, comma formatting and word-boundary tests. The
 * builders report a failed allocation through FatalAssert and then answer null.
 */
#include "core/StringHelpers.h"

#include "core/FatalAssert.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

char* NewStr(const char* text)
{
    return NewStrN(text, static_cast<int>(strlen(text)));
}

// Copies exactly length bytes, zero bytes included, then adds a terminator; text must hold at
// least that many bytes.
char* NewStrN(const char* text, int length)
{
    char* copy = static_cast<char*>(malloc(length + 1));
    if (!FatalAssert(copy != nullptr, "Ran out of memory trying to duplicate a string"))
        return nullptr;
    memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

char* NewStrJoin(const char* first, const char* second, const char* third)
{
    size_t lengths[] = {strlen(first), strlen(second), strlen(third)};
    char* joined = static_cast<char*>(malloc(lengths[0] + lengths[1] + lengths[2] + 1));
    if (!FatalAssert(joined != nullptr, "Ran out of memory trying to duplicate a string"))
        return nullptr;
    memcpy(joined, first, lengths[0]);
    memcpy(joined + lengths[0], second, lengths[1]);
    // The third copy takes its terminator along, so "ab", "c", "" gives "abc" in a 4-byte block.
    memcpy(joined + lengths[0] + lengths[1], third, lengths[2] + 1);
    return joined;
}

bool StartsWithNoCase(const char* text, const char* prefix)
{
    // An empty prefix matches anything; a text that ends before the prefix does fails.
    for (; *prefix; ++prefix, ++text) {
        if (!*text)
            return false;
        if (tolower(static_cast<unsigned char>(*text)) != tolower(static_cast<unsigned char>(*prefix)))
            return false;
    }
    return true;
}

int CompareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        int ca = tolower(static_cast<unsigned char>(*a));
        int cb = tolower(static_cast<unsigned char>(*b));
        // Answers the difference of the first unequal lowered bytes, so "ab" sorts before "abc" (0
        // minus 'c' is negative), and 0 when both end together.
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

bool EqualsNoCase(const char* a, const char* b)
{
    return CompareNoCase(a, b) == 0;
}

char* EscapeRegexChars(const char* text)
{
    static const char kSpecial[] = "^[]()?{$.*+|\\";
    size_t length = strlen(text);
    // At most every byte is escaped, e.g. "a.b" becomes "a\.b", so 2 × length + 1 bytes always
    // fit.
    char* out = static_cast<char*>(malloc(2 * length + 1));
    if (!FatalAssert(out != nullptr, "Ran out of memory trying to duplicate a string"))
        return nullptr;
    char* to = out;
    for (const char* from = text; *from; ++from) {
        if (strchr(kSpecial, *from))
            *to++ = '\\';
        *to++ = *from;
    }
    *to = 0;
    return out;
}

void GlobToRegex(const char* pattern, char* out, int size)
{
    if (size <= 0)
        return;
    int used = 0;
    // A byte is written only while room for the terminator remains, so an expansion can be cut
    // after its first byte: "a*" into 3 bytes gives "a.".
    auto put = [&](char c) {
        if (used < size - 1)
            out[used++] = c;
    };
    for (const char* p = pattern; *p && used < size - 1; ++p) {
        if (*p == '*') {
            put('.');
            put('*');
        } else if (*p == '.') {
            put('\\');
            put('.');
        } else {
            put(*p);
        }
    }
    out[used] = 0;
    out[size - 1] = 0;
}

void FormatWithCommas(char* out, int value)
{
    char* p = out;
    // Widened before negating so that -2147483648 gets a positive magnitude; with its sign and
    // three commas it takes 14 characters plus the terminator.
    long long magnitude = value;
    if (magnitude < 0) {
        *p++ = '-';
        magnitude = -magnitude;
    }
    char* digitsStart = p;
    int digits = 0;
    // Digits are written lowest first with a comma before every fourth, then reversed behind the
    // sign: 1234567 is built as "765,432,1" and turned into "1,234,567".
    do {
        if (digits > 0 && digits % 3 == 0)
            *p++ = ',';
        *p++ = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude > 0);
    *p = 0;
    std::reverse(digitsStart, p);
}

bool IsWordChar(char ch)
{
    unsigned char c = static_cast<unsigned char>(ch);
    return isalnum(c) || c == '_' || c >= 0x80;
}

bool IsWordBoundary(char ch, const char* text, int pos)
{
    // A position before the start, or at or past the end, always counts as a boundary.
    if (pos < 0 || pos >= static_cast<int>(strlen(text)))
        return true;
    unsigned char next = static_cast<unsigned char>(text[pos]);
    // Before whitespace, only a non-space ch makes a boundary; otherwise word and non-word
    // characters differ, e.g. " " to "a" is one, "." to "(" is not.
    if (isspace(next))
        return !isspace(static_cast<unsigned char>(ch));
    return IsWordChar(ch) != IsWordChar(text[pos]);
}
