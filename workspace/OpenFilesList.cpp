/*
 * Turns paths into list tokens and back: each byte that would break a comma-separated line becomes
 * "%" and two uppercase hex digits, and UnescapeListPath reverses that after dropping one pair of
 * surrounding quotes. Both return malloc'd strings the caller frees.
 */
#include "workspace/OpenFilesList.h"

#include <cstdlib>
#include <cstring>

namespace {

bool NeedsEscape(unsigned char c)
{
    return c == '%' || c == '#' || c == ',' || c == '"' || c == '\\' || c == '\n' || c == '\r';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

char* EscapeListPath(const char* path)
{
    static const char kHex[] = "0123456789ABCDEF";
    size_t length = strlen(path);
    // Each byte grows to at most three, so ",,," needs 9 bytes plus the NUL.
    char* out = static_cast<char*>(malloc(3 * length + 1));
    char* at = out;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(path); *c; ++c) {
        if (NeedsEscape(*c)) {
            *at++ = '%';
            *at++ = kHex[*c >> 4];
            *at++ = kHex[*c & 15];
        } else {
            *at++ = static_cast<char>(*c);
        }
    }
    *at = 0;
    return out;
}

char* UnescapeListPath(const char* token)
{
    size_t length = strlen(token);
    if (length >= 2 && token[0] == '"' && token[length - 1] == '"') {
        ++token;
        length -= 2;
    }
    // Decoding never lengthens the text, so the stripped length plus one is enough.
    char* out = static_cast<char*>(malloc(length + 1));
    char* at = out;
    for (size_t i = 0; i < length; ++i) {
        // The i + 2 < length test keeps both digits inside the token: in "a%2C", i=1 gives 3 < 4,
        // so "%2C" becomes ','.
        bool escaped =
            token[i] == '%' && i + 2 < length && HexValue(token[i + 1]) >= 0 && HexValue(token[i + 2]) >= 0;
        if (escaped) {
            *at++ = static_cast<char>(HexValue(token[i + 1]) * 16 + HexValue(token[i + 2]));
            i += 2;
        } else {
            *at++ = token[i];
        }
    }
    *at = 0;
    return out;
}
