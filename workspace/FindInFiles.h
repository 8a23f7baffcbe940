#pragma once
// The search, or search and replace, over every file below a directory whose
// name passes the file name filter. The files are walked and searched on a pool
// of worker threads (one per processor, or "FindInFilesThreads" of the local
// settings); each call of Advance, once a frame, hands the results that are
// ready to the results view "SearchResultsView" in the walk's order, as lines
// linked to a file and line, so the frame loop keeps drawing meanwhile.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "workspace/FileFilter.h"

#include <memory>

class FindInFilesRun;
class ResultsView;
class ThreadPool;
struct FileResult;

class FindInFiles {
public:
    // The time one frame may spend handing results to the view.
    static constexpr double kFrameBudgetSeconds = 0.01;

    FindInFiles();
    ~FindInFiles();
    FindInFiles(const FindInFiles&) = delete;
    FindInFiles& operator=(const FindInFiles&) = delete;

    // Starts a search (replacementOrNull null) or a replacement in files below
    // root. The regex stays the caller's; the search keeps its own copy. With the
    // pattern's text (patternOrNull) a file can be searched as one text rather
    // than line by line. Shows "OutputWindow", clears the results view and writes
    // its first line. False when nothing runs: no regex, no results view, or a
    // root that cannot be walked (its error is then a result line).
    bool Start(const char* root, const char* filterText, const pcre2_code* regex,
               const char* replacementOrNull, const char* patternOrNull = nullptr);
    // Starts the worker threads ahead of a search (they take milliseconds each
    // to start), for example when the bar opens for a search in files. Nothing
    // changes while a search runs.
    void Prepare();
    // Hands the finished files' results to the view, in order, until
    // budgetSeconds have passed (at least one file when one is ready); writes the
    // summary when the walk and every file are done. True while work remains.
    bool Advance(double budgetSeconds = kFrameBudgetSeconds);
    // Ends a running search without a summary: an empty line and "Stopped". The
    // workers stop at their next check, and no file changes after it returns.
    void Stop();
    bool IsRunning() const { return m_run != nullptr; }
    bool IsReplacing() const { return m_replacement != nullptr; }

    // The view that receives the results; null (the default) looks up
    // "SearchResultsView" through the GUI manager when it is needed.
    void SetResultsView(ResultsView* view) { m_view = view; }
    // Worker threads for the next search: 0 for one per processor.
    void SetThreadCount(int threads) { m_threadSetting = threads; }
    // Worker threads of the current or last search.
    int GetThreadCount() const;
    // Files whose work has ended in the current or last search (results not
    // yet handed over included).
    int GetFilesDone() const;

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
    bool TakePattern(const pcre2_code* regex, const char* patternOrNull);
    void Deliver(FileResult* result);
    void Finish();
    void EndWalk();
    void ReloadIfOpen(const char* path);
    int WantedThreads() const;

    ResultsView* m_view = nullptr;
    std::shared_ptr<FindInFilesRun> m_run;
    std::unique_ptr<ThreadPool> m_pool;
    int m_threadSetting = -1;  // -1: "FindInFilesThreads" of the local settings
    int m_lastFilesDone = 0;
    int m_poolProcess = 0;
    char* m_searchRoot = nullptr;
    char* m_replacement = nullptr;
    pcre2_code* m_regex = nullptr;
    pcre2_code* m_wholeRegex = nullptr;
    bool m_wholeWithCr = false;  // m_wholeRegex also serves files with CR LF line ends
    FileFilter m_filter;
};
