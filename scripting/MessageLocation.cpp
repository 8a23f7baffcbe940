#include "scripting/MessageLocation.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

bool IsDigit(char c)
{
    return isdigit(static_cast<unsigned char>(c)) != 0;
}

// A line number of 1 … 99,999,999 at text, answered with the characters it took.
int ReadLineNumber(const char* text, int* length)
{
    int count = 0;
    while (IsDigit(text[count]) && count < 9)
        ++count;
    *length = count;
    if (count == 0 || count > 8)
        return 0;
    return atoi(text);
}

// 'File "NAME", line N' (Python tracebacks, indented).
bool FindTracebackLocation(const char* text, MessageLocation* location)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    if (strncmp(text, "File \"", 6) != 0)
        return false;
    const char* name = text + 6;
    const char* close = strstr(name, "\", line ");
    if (!close || close == name)
        return false;
    int length = 0;
    int line = ReadLineNumber(close + 8, &length);
    if (line <= 0)
        return false;
    location->file.assign(name, close - name);
    location->line = line;
    return true;
}

// "NAME:N:" or "NAME:N" at the end or before "," (compilers, grep -n, linters).
// The first colon followed by a number ends the name, so names may hold blanks
// but not a colon followed by digits.
bool FindColonLocation(const char* text, MessageLocation* location)
{
    static const char* const kPrefixes[] = {"In file included from ", "                 from "};
    for (const char* prefix : kPrefixes) {
        if (strncmp(text, prefix, strlen(prefix)) == 0) {
            text += strlen(prefix);
            break;
        }
    }
    if (*text == ' ' || *text == '\t' || *text == 0)
        return false;
    for (const char* colon = strchr(text, ':'); colon; colon = strchr(colon + 1, ':')) {
        int length = 0;
        int line = ReadLineNumber(colon + 1, &length);
        char after = colon[1 + length];
        if (line <= 0 || (after != ':' && after != ',' && after != 0))
            continue;
        if (colon == text)
            return false;
        location->file.assign(text, colon - text);
        // "make: *** [Makefile:4: all]": a tool's own message, not a file name.
        if (location->file.find(": ") != std::string::npos)
            return false;
        location->line = line;
        return true;
    }
    return false;
}

}  // namespace

bool FindMessageLocation(const char* text, MessageLocation* location)
{
    if (!text)
        return false;
    return FindTracebackLocation(text, location) || FindColonLocation(text, location);
}
