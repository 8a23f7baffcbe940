#include "workspace/FileFilter.h"

#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "gui/StatusBar.h"

#include <cstdlib>
#include <cstring>

namespace {
bool IsSeparator(char ch)
{
    return ch == ':' || ch == ';' || ch == ',' || ch == ' ';
}
}

FileFilter::~FileFilter()
{
    Clear();
    pcre2_match_data_free(m_matchData);
}

void FileFilter::Clear()
{
    while (m_filters.Size() > 0) {
        pcre2_code_free(m_filters.GetData(0));
        m_filters.RemoveData(0);
    }
}

void FileFilter::UpdateFilterList(const char* text)
{
    Clear();
    if (!text || !*text)
        text = "*";
    const char* at = text;
    for (;;) {
        while (IsSeparator(*at))
            ++at;
        if (!*at)
            return;
        int length = 0;
        while (at[length] && !IsSeparator(at[length]))
            ++length;
        if (length >= kMaxPatternLength) {
            if (g_statusBar)
                g_statusBar->ShowError("File name filter too long (1000 char limit)");
            return;
        }
        char* glob = NewStrN(at, length);
        AddPattern(glob);
        free(glob);
        at += length;
    }
}

void FileFilter::AddPattern(const char* glob)
{
    // Each character becomes at most two.
    char regex[2 * kMaxPatternLength + 1];
    GlobToRegex(glob, regex, sizeof(regex));
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(regex), PCRE2_ZERO_TERMINATED,
                                     PCRE2_CASELESS, &error, &offset, nullptr);
    if (!code) {
        // The user typed it: say so and leave the pattern out.
        DebugOut("File name filter '%s' is not a valid pattern\n", glob);
        if (g_statusBar)
            g_statusBar->ShowError("File name filter '%s' is not a valid pattern", glob);
        return;
    }
    m_filters.PutDataAtEnd(code);
}

bool FileFilter::FilenameMatchesFilters(const char* name)
{
    if (!m_matchData)
        m_matchData = pcre2_match_data_create(1, nullptr);
    PCRE2_SIZE length = strlen(name);
    for (int i = 0; i < m_filters.Size(); ++i) {
        // Anchored at both ends, so that the engine looks for a match of the
        // whole name instead of judging only the first match it finds.
        int result = pcre2_match(m_filters.GetData(i), reinterpret_cast<PCRE2_SPTR>(name), length, 0,
                                 PCRE2_ANCHORED | PCRE2_ENDANCHORED, m_matchData, nullptr);
        // A matcher that gives up (a glob that backtracks too much) counts as no match.
        if (result < 1)
            continue;
        PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_matchData);
        if (ovector[0] == 0 && ovector[1] == length)
            return true;
    }
    return false;
}
