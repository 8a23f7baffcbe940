#include "workspace/WholeFilePattern.h"

#include <cctype>
#include <cstring>

namespace {
// Escapes whose matches never contain a line end and that test neighbours the
// same way at a line's edge and at the subject's edge. "\s" may take a line end,
// but only in runs of blanks, so a search through it stays short.
bool IsSafeEscape(char c)
{
    return strchr("bBwdst", c) != nullptr || (!isalnum(static_cast<unsigned char>(c)) && c != 0);
}
}

bool IsWholeFileSafe(const char* pattern)
{
    bool afterQuantifier = false;
    for (const char* p = pattern; *p; ++p) {
        char c = *p;
        if (c == '\\') {
            if (!IsSafeEscape(p[1]))
                return false;
            ++p;
            afterQuantifier = false;
            continue;
        }
        // "(?" lookarounds, atomic groups and options, "(*" verbs, "[^" classes
        // that take line ends, "*+" and the like possessive quantifiers.
        if ((c == '(' && (p[1] == '?' || p[1] == '*')) || (c == '[' && p[1] == '^'))
            return false;
        if (c == '+' && afterQuantifier)
            return false;
        afterQuantifier = c == '*' || c == '+' || c == '?' || c == '}';
    }
    return true;
}

bool IsWholeFileSafeWithCr(const char* pattern)
{
    return pattern && !strchr(pattern, '$');
}

pcre2_code* CompileWholeFilePattern(const char* pattern, const pcre2_code* lineRegex)
{
    if (!pattern || !lineRegex || !IsWholeFileSafe(pattern))
        return nullptr;
    uint32_t options = 0;
    if (pcre2_pattern_info(lineRegex, PCRE2_INFO_ARGOPTIONS, &options) != 0)
        return nullptr;
    uint32_t newline = 0;
    if (pcre2_pattern_info(lineRegex, PCRE2_INFO_NEWLINE, &newline) != 0 || newline != PCRE2_NEWLINE_LF)
        return nullptr;
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* whole = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                      options | PCRE2_MULTILINE, &error, &offset, nullptr);
    if (whole)
        pcre2_jit_compile(whole, PCRE2_JIT_COMPLETE);
    return whole;
}
