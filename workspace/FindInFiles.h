#pragma once
// The search, or search and replace, over every file below a directory whose
// name passes the file name filter. The work is spread over frames: each call
// of Advance handles whole files until its time budget is spent, so the editor
// stays responsive. Results go to the results view "SearchResultsView" as
// lines linked to a file and line.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "workspace/FileFilter.h"
#include "workspace/FileReplacer.h"
#include "workspace/FileSearcher.h"

class DirectoryWalker;
class ResultsView;

class FindInFiles {
public:
    // The time one frame may spend on files.
    static constexpr double kFrameBudgetSeconds = 0.01;

    FindInFiles();
    ~FindInFiles();
    FindInFiles(const FindInFiles&) = delete;
    FindInFiles& operator=(const FindInFiles&) = delete;

    // Starts a search (replacementOrNull null) or a replacement in files below
    // root. The regex stays the caller's; the search keeps its own copy. Shows
    // "OutputWindow", clears the results view and writes its first line. False
    // when nothing runs: no regex, no results view, or a root that cannot be
    // walked (its error is then a result line).
    bool Start(const char* root, const char* filterText, const pcre2_code* regex,
               const char* replacementOrNull);
    // Handles whole files until budgetSeconds have passed; writes the summary
    // when the walk ends. True while work remains.
    bool Advance(double budgetSeconds = kFrameBudgetSeconds);
    // Ends a running search without a summary: an empty line and "Stopped".
    void Stop();
    bool IsRunning() const { return m_walker != nullptr; }
    bool IsReplacing() const { return m_replacement != nullptr; }

    // The view that receives the results; null (the default) looks up
    // "SearchResultsView" through the GUI manager when it is needed.
    void SetResultsView(ResultsView* view) { m_view = view; }

    // The normalised root of the current or last search.
    const char* GetSearchRoot() const { return m_searchRoot; }
    FileFilter& GetFilter() { return m_filter; }

    // Counters of the current or last search.
    int m_filesSeen = 0;      // files the walk met
    int m_filesFiltered = 0;  // files whose name passed the filter
    int m_filesMatched = 0;   // files with a match, or with a replacement
    int m_total = 0;          // matching lines, or replacements made

private:
    ResultsView* FindView();
    void Append(const char* text, const char* path = nullptr, int line = -1);
    void AppendF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool TakePattern(const pcre2_code* regex);
    void Step();
    void Finish();
    void EndWalk();
    int SearchFile(const char* path);
    int ReplaceFile(const char* path);
    void ReloadIfOpen(const char* path);
    const char* RelativePath(const char* path) const;

    ResultsView* m_view = nullptr;
    DirectoryWalker* m_walker = nullptr;
    char* m_searchRoot = nullptr;
    char* m_replacement = nullptr;
    pcre2_code* m_regex = nullptr;
    pcre2_match_data* m_matchData = nullptr;
    FileFilter m_filter;
    FileSearcher m_searcher;
    FileReplacer m_replacer;
};
