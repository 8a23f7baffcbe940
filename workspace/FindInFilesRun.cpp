/*
 * A walker task and several worker tasks share the run through shared_ptr copies. Walk appends
 * each filtered path with an empty result slot under m_mutex and signals m_itemAdded. Work claims
 * the next index, handles that file without the lock and stores a copied FileResult in the slot.
 * TakeNext hands slots out strictly by index, so a file that finishes early waits for the earlier
 * ones. After Cancel, once the tasks have ended, TakeNextDone drains the filled slots.
 */
#include "workspace/FindInFilesRun.h"

#include "core/FatalAssert.h"
#include "platform/DirectoryWalker.h"
#include "platform/Paths.h"
#include "platform/ThreadPool.h"
#include "platform/WindowManager.h"
#include "workspace/FileFilter.h"
#include "workspace/FileReplacer.h"
#include "workspace/FileSearcher.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// directory + "/" + name as a normalised path (a walk from "/" names its
// subdirectories "//usr" and so on).
char* FilePath(const char* directory, const char* name)
{
    char* path = JoinPath(directory, name);
    NormalisePath(path);
    return path;
}

const char* MatchErrorText(int code, PCRE2_UCHAR* buffer, size_t size)
{
    // The message is written zero-terminated into the buffer, cut short to fit, and with 8-bit
    // code units it reads as a char string.
    pcre2_get_error_message(code, buffer, size);
    return reinterpret_cast<const char*>(buffer);
}
}

FileResult::~FileResult()
{
    free(path);
    free(texts);
}

char* FileResult::ReleaseTexts()
{
    char* released = texts;
    texts = nullptr;
    textSize = textCapacity = 0;
    return released;
}

// Room for size more bytes of text; answers where they go.
char* FileResult::TextRoom(size_t size)
{
    if (textSize + size > textCapacity) {
        // Capacity starts at 4096 and doubles until the text fits: with 4000 bytes used and 200
        // more asked for, it goes from 4096 to 8192. The returned pointer lasts only until the
        // next growth.
        size_t capacity = textCapacity < 4096 ? 4096 : textCapacity;
        while (capacity < textSize + size)
            capacity *= 2;
        texts = static_cast<char*>(realloc(texts, capacity));
        FatalAssert(texts != nullptr, "FileResult: out of memory");
        textCapacity = capacity;
    }
    return texts + textSize;
}

void FileResult::Add(int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char* text = nullptr;
    // vasprintf leaves text undefined on failure, so the line is then dropped.
    if (vasprintf(&text, format, args) < 0)
        text = nullptr;
    va_end(args);
    if (!text)
        return;
    AppendText(line, "", 0, text, strlen(text));
    free(text);
}

void FileResult::AddMatch(int line, const char* text, size_t length)
{
    char prefix[24];
    int prefixLength = snprintf(prefix, sizeof(prefix), " %d: ", line);
    AppendText(line, prefix, prefixLength, text, length);
}

// The prefix and the text as the results view stores a line, made here on the
// worker so that the GUI thread only links them in.
void FileResult::AppendText(int line, const char* prefix, size_t prefixLength, const char* text,
                            size_t length)
{
    // Lines keep offsets into texts rather than pointers, because TextRoom may move the block.
    size_t offset = textSize;
    char* out = TextRoom(prefixLength + length + 1);
    memcpy(out, prefix, prefixLength);
    // A prefix ending in a blank, such as " 12: ", tells CollapseBlanks the text already follows
    // one; Add passes no prefix, so its text starts fresh.
    bool afterBlank = prefixLength > 0 && prefix[prefixLength - 1] == ' ';
    size_t written = ResultsView::CollapseBlanks(text, length, out + prefixLength, afterBlank) + prefixLength;
    textSize = offset + written + 1;
    lines.push_back({offset, line});
}

FileResult* FileResult::Take()
{
    auto* taken = new FileResult;
    taken->path = path;
    path = nullptr;
    // The copy gets exactly textSize bytes, and the collector keeps its buffer and vector storage
    // for the next file. With no text, the copy's texts stay null.
    taken->lines.assign(lines.begin(), lines.end());
    if (textSize > 0) {
        taken->texts = static_cast<char*>(malloc(textSize));
        FatalAssert(taken->texts != nullptr, "FileResult: out of memory");
        memcpy(taken->texts, texts, textSize);
        taken->textSize = taken->textCapacity = textSize;
    }
    taken->count = count;
    taken->matched = matched;
    taken->rewritten = rewritten;
    lines.clear();
    textSize = 0;
    count = 0;
    matched = rewritten = false;
    return taken;
}

FindInFilesRun::FindInFilesRun(DirectoryWalker* walker, FileFilter* filter, const char* root,
                               const pcre2_code* regex, const pcre2_code* wholeRegex, bool wholeWithCr,
                               const char* replacementOrNull)
    : m_walker(walker),
      m_filter(filter),
      m_root(root),
      m_regex(regex),
      m_wholeRegex(wholeRegex),
      m_wholeWithCr(wholeWithCr),
      m_replacement(replacementOrNull)
{
}

FindInFilesRun::~FindInFilesRun()
{
    delete m_walker;
    // Results before m_nextToTake belong to whoever took them. For the rest, a filled slot's
    // result owns the path, while an empty slot's path is still the run's.
    for (size_t i = m_nextToTake; i < m_paths.size(); ++i) {
        if (m_results[i])
            delete m_results[i];
        else
            free(m_paths[i]);
    }
}

void FindInFilesRun::Start(ThreadPool& pool)
{
    // Each task holds a copy of self, so the run lives until every posted task has returned.
    std::shared_ptr<FindInFilesRun> self = shared_from_this();
    pool.Post([self]() { self->Walk(); });
    int workers = pool.GetThreadCount() > 1 ? pool.GetThreadCount() - 1 : 1;
    for (int i = 0; i < workers; ++i)
        pool.Post([self]() { self->Work(); });
}

void FindInFilesRun::Cancel()
{
    // Taking the mutex before notifying means a worker that tested the predicate before the flag
    // was set is already waiting and gets the wakeup.
    m_cancelled.store(true);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_itemAdded.notify_all();
}

void FindInFilesRun::Walk()
{
    while (!m_cancelled.load(std::memory_order_relaxed)) {
        DirectoryEntry* entry = m_walker->GetNextItem();
        if (!entry)
            break;
        m_filesSeen.fetch_add(1, std::memory_order_relaxed);
        if (!m_filter->FilenameMatchesFilters(entry->name))
            continue;
        char* path = FilePath(m_walker->GetCurrentDirectory(), entry->name);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paths.push_back(path);
        m_results.push_back(nullptr);
        m_itemAdded.notify_one();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // notify_all lets every idle worker see the walk's end and leave once nothing is left to
    // claim.
    m_walkDone = true;
    m_itemAdded.notify_all();
    WakeEventLoop();  // the summary may be all that is left to show
}

void FindInFilesRun::Work()
{
    // Each worker's searcher, replacer, match data and collector are its own and reused from file
    // to file; only the indices and slots are shared, under m_mutex.
    FileSearcher searcher;
    FileReplacer replacer;
    searcher.SetCancelFlag(&m_cancelled);
    replacer.SetCancelFlag(&m_cancelled);
    pcre2_match_data* matchData = pcre2_match_data_create_from_pattern(m_regex, nullptr);
    FileResult collected;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_itemAdded.wait(lock,
                         [&] { return m_cancelled.load() || m_walkDone || m_nextToWork < m_paths.size(); });
        // With the walk done and every path claimed, the worker leaves; a finished walk with
        // unclaimed paths still lets it go on.
        if (m_cancelled.load() || m_nextToWork == m_paths.size())
            break;
        size_t index = m_nextToWork++;
        collected.path = m_paths[index];
        lock.unlock();
        if (m_replacement)
            ReplaceFile(&collected, replacer, matchData);
        else
            SearchFile(&collected, searcher, matchData);
        // The slot is filled even for a file that a cancel cut short, since the flag is checked
        // only at the loop's top.
        FileResult* result = collected.Take();
        m_filesDone.fetch_add(1, std::memory_order_relaxed);
        lock.lock();
        m_results[index] = result;
        // The frame loop sleeps until something can be shown: the file it
        // waits for is ready.
        if (index == m_nextToTake)
            WakeEventLoop();
    }
    lock.unlock();
    pcre2_match_data_free(matchData);
}

FileResult* FindInFilesRun::TakeNext()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Null both when no slot is left and when the next slot is still pending: with file 2 done but
    // file 0 not, nothing is handed over yet.
    if (m_nextToTake >= m_results.size() || !m_results[m_nextToTake])
        return nullptr;
    return m_results[m_nextToTake++];
}

FileResult* FindInFilesRun::TakeNextDone()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only once the tasks have ended does a null slot mean that no worker claimed the file, so its
    // path, never passed to a result, is freed here.
    while (m_nextToTake < m_results.size() && !m_results[m_nextToTake])
        free(m_paths[m_nextToTake++]);
    return m_nextToTake < m_results.size() ? m_results[m_nextToTake++] : nullptr;
}

bool FindInFilesRun::IsFinished()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_walkDone && m_nextToTake == m_paths.size();
}

const char* FindInFilesRun::RelativePath(const char* path) const
{
    size_t rootLength = strlen(m_root);
    // A trailing slash is left out of the root's length: roots "/home/a/" and "/home/a" both turn
    // "/home/a/src/x.c" into "src/x.c", and root "/" turns "/usr/x" into "usr/x".
    if (rootLength > 0 && m_root[rootLength - 1] == '/')
        --rootLength;
    return strlen(path) > rootLength ? path + rootLength + 1 : path;
}

// The matching lines of one file under a header with its path; a binary file is
// reported once instead, and counts as one matching line. A file that cannot be
// opened counts -1.
void FindInFilesRun::SearchFile(FileResult* result, FileSearcher& searcher, pcre2_match_data* matchData)
{
    const char* path = result->path;
    if (!searcher.Open(path)) {
        result->Add(-1, "Couldn't open file %s", path);
        result->count = -1;
        return;
    }
    if (searcher.IsBinary()) {
        searcher.SearchWhole(m_wholeRegex, m_wholeWithCr);
        // A binary file needs only one FindMatch to decide, and its count stays 0.
        result->matched = searcher.FindMatch(m_regex, matchData);
        if (result->matched)
            result->Add(-1, "Binary file %s matches", RelativePath(path));
    } else {
        searcher.SearchWhole(m_wholeRegex, m_wholeWithCr);
        while (searcher.FindMatch(m_regex, matchData)) {
            // The header is written just before the first match, so a file without matches adds no
            // lines.
            if (searcher.GetMatchCount() == 1)
                result->Add(-1, "%s:", RelativePath(path));
            result->AddMatch(searcher.GetLineNumber(), searcher.GetLine(), searcher.GetLineLength());
        }
        result->count = searcher.GetMatchCount();
        result->matched = result->count > 0;
    }
    // The lines found before a match error stay, followed by this message.
    if (searcher.GetMatchError()) {
        PCRE2_UCHAR message[256];
        result->Add(-1, "Search stopped in %s: %s", path,
                    MatchErrorText(searcher.GetMatchError(), message, sizeof(message)));
    }
    searcher.Close();
}

// Rewrites one file; a binary file is never rewritten. The count is the number
// of replacements made.
void FindInFilesRun::ReplaceFile(FileResult* result, FileReplacer& replacer, pcre2_match_data* matchData)
{
    const char* path = result->path;
    if (!replacer.Open(path)) {
        result->Add(-1, "%s", replacer.GetError());
        return;
    }
    if (replacer.IsBinary()) {
        replacer.SearchWhole(m_wholeRegex, m_wholeWithCr);
        if (replacer.FindMatch(m_regex, matchData))
            result->Add(-1, "Binary file %s matches: not changed", path);
        replacer.Close();
        return;
    }
    replacer.SearchWhole(m_wholeRegex, m_wholeWithCr);
    if (!replacer.ReplaceAll(m_regex, matchData, m_replacement)) {
        result->Add(-1, "%s", replacer.GetError());
    } else if (replacer.GetReplacements() > 0) {
        result->count = replacer.GetReplacements();
        result->matched = true;
        result->rewritten = true;
        result->Add(-1, "  %s %d replacements made", path, result->count);
    }
    replacer.Close();
}
