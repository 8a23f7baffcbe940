#pragma once
// One search, or search and replace, in files running on worker threads. A
// walker task lists the files below the root and numbers those whose name
// passes the filter; worker tasks take the files in that order, search or
// rewrite each whole, and leave their result lines in the file's slot. The GUI
// thread takes the results back in the walk's order, so the results view reads
// exactly as when one thread did everything.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "workspace/ResultsView.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DirectoryWalker;
class FileFilter;
class ThreadPool;

// What one file gave: its lines for the results view, as the view stores them,
// and its counts. A worker collects them in a FileResult of its own, kept from
// file to file, and hands over an exact copy (Take), made on the worker; the
// view takes the copy's texts over as they are.
struct FileResult {
    char* path = nullptr;  // heap string
    std::vector<ResultBlockLine> lines;
    char* texts = nullptr;  // heap block: the lines' texts, each zero-terminated
    size_t textSize = 0;
    size_t textCapacity = 0;
    int count = 0;           // matching lines, or replacements made
    bool matched = false;    // counts among the files with a match (or a replacement)
    bool rewritten = false;  // replaced: a document open on it must be reloaded

    FileResult() = default;
    ~FileResult();
    FileResult(const FileResult&) = delete;
    FileResult& operator=(const FileResult&) = delete;
    void Add(int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // " 12: " and the line's bytes, linked to the line.
    void AddMatch(int line, const char* text, size_t length);
    void AppendText(int line, const char* prefix, size_t prefixLength, const char* text, size_t length);
    // A new result with what was collected; this one is left empty for the
    // next file, its memory kept.
    FileResult* Take();
    // The texts for the results view, which frees them; null when there are none.
    char* ReleaseTexts();

private:
    char* TextRoom(size_t size);
};

class FindInFilesRun : public std::enable_shared_from_this<FindInFilesRun> {
public:
    // Takes the walker (already past its first listing). The filter, the
    // root and the patterns stay the caller's and must outlive Cancel.
    FindInFilesRun(DirectoryWalker* walker, FileFilter* filter, const char* root, const pcre2_code* regex,
                   const pcre2_code* wholeRegex, bool wholeWithCr, const char* replacementOrNull);
    ~FindInFilesRun();
    FindInFilesRun(const FindInFilesRun&) = delete;
    FindInFilesRun& operator=(const FindInFilesRun&) = delete;

    // Posts the walker and workers tasks (one worker fewer than the pool's threads,
    // at least one).
    void Start(ThreadPool& pool);
    // The next file's result in walk order once it is ready (the caller frees it),
    // or null.
    FileResult* TakeNext();
    // After a cancel, once the tasks have ended: the next result that is ready,
    // passing over the files that were never handled.
    FileResult* TakeNextDone();
    // The walk is over and every result has been taken.
    bool IsFinished();
    // Files the walk has met so far.
    int FilesSeen() const { return m_filesSeen.load(std::memory_order_relaxed); }
    // Files whose search or rewrite has ended.
    int FilesDone() const { return m_filesDone.load(std::memory_order_relaxed); }
    // Makes the tasks stop at their next check; the caller then waits for the pool.
    void Cancel();

private:
    void Walk();
    void Work();
    void SearchFile(FileResult* result, class FileSearcher& searcher, pcre2_match_data* matchData);
    void ReplaceFile(FileResult* result, class FileReplacer& replacer, pcre2_match_data* matchData);
    const char* RelativePath(const char* path) const;

    DirectoryWalker* m_walker;
    FileFilter* m_filter;
    const char* m_root;
    const pcre2_code* m_regex;
    const pcre2_code* m_wholeRegex;
    bool m_wholeWithCr;
    const char* m_replacement;

    std::mutex m_mutex;
    std::condition_variable m_itemAdded;
    std::vector<char*> m_paths;          // the filtered files in walk order
    std::vector<FileResult*> m_results;  // their results, null until ready
    size_t m_nextToWork = 0;
    size_t m_nextToTake = 0;
    bool m_walkDone = false;
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_filesSeen{0};
    std::atomic<int> m_filesDone{0};
};
