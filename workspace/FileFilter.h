#pragma once
// The file name filter of the search in files: a list of file name patterns
// such as "*.c; *.h", each turned into a caseless regular expression that must
// match the whole name.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "core/LinkedList.h"

class FileFilter {
public:
    // A pattern this long or longer is refused with the patterns after it.
    static constexpr int kMaxPatternLength = 1000;

    FileFilter() = default;
    ~FileFilter();
    FileFilter(const FileFilter&) = delete;
    FileFilter& operator=(const FileFilter&) = delete;

    // Rebuilds the filters from the text; an empty text means "*". The pieces
    // are separated by runs of ":", ";", "," and spaces.
    void UpdateFilterList(const char* text);
    // Whether a file name (without directory) passes one of the filters.
    bool FilenameMatchesFilters(const char* name);
    int Size() const { return m_filters.Size(); }

private:
    void Clear();
    void AddPattern(const char* glob);

    LinkedList<pcre2_code*> m_filters;
    pcre2_match_data* m_matchData = nullptr;
};
