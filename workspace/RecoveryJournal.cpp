#include "workspace/RecoveryJournal.h"

#include "core/Clock.h"
#include "core/FatalAssert.h"
#include "platform/DirectoryWalker.h"
#include "platform/FileHelpers.h"
#include "platform/Thread.h"
#include "platform/system/SystemSafeWrite.h"
#include "workspace/DocViewManager.h"
#include "workspace/OpenFilesList.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

RecoveryJournal* g_recoveryJournal = nullptr;

namespace {

const char kMagic[] = "Vellix recovery journal 1\n";
const char kSuffix[] = ".journal";
const int kSummaryBytes = 40;
// The copy is kept in pieces of this size: no piece is ever moved to grow.
const size_t kChunkBytes = 1 << 20;
// Written pieces are kept for the next copies up to this many: fresh memory
// costs a page fault per page on first touch, more than the copy itself.
const size_t kSpareChunks = 48;

std::thread::id g_guiThread;

bool EndsWith(const std::string& text, const char* end)
{
    size_t length = strlen(end);
    return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

// The value of "key: value" among the header lines, or null.
bool HeaderValue(const std::string& header, const char* key, std::string* value)
{
    std::string prefix = std::string("\n") + key + ": ";
    size_t at = ("\n" + header).find(prefix);
    if (at == std::string::npos)
        return false;
    size_t start = at + prefix.size() - 1;
    size_t end = header.find('\n', start);
    *value = header.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

std::string Escaped(const std::string& text)
{
    char* escaped = EscapeListPath(text.c_str());
    std::string result = escaped;
    free(escaped);
    return result;
}

std::string Unescaped(const std::string& text)
{
    char* unescaped = UnescapeListPath(text.c_str());
    std::string result = unescaped;
    free(unescaped);
    return result;
}

// The start of the line, control bytes as blanks, cut before a partial UTF-8 sequence.
std::string Summary(const char* text, int length)
{
    int start = 0;
    while (start < length && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    int end = length - start > kSummaryBytes ? start + kSummaryBytes : length;
    while (end > start && end < length && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    std::string summary(text + start, end - start);
    for (char& c : summary)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return end < length ? summary + "..." : summary;
}

}  // namespace

namespace {

const int kLengthDigits = 20;

// The header of a journal whose text has `length` bytes; the length is written
// with kLengthDigits digits, so that it can be filled in once the text is copied.
std::string RecoveryHeader(const RecoveryRecord& record, size_t length)
{
    char digits[32];
    snprintf(digits, sizeof(digits), "%0*zu", kLengthDigits, length);
    std::string bytes = kMagic;
    bytes += "path: " + Escaped(record.path) + "\n";
    bytes += std::string("untitled: ") + (record.untitled ? "1" : "0") + "\n";
    bytes += "time: " + std::to_string(record.time) + "\n";
    bytes += "line: " + std::to_string(record.line) + "\n";
    bytes += "summary: " + Escaped(record.summary) + "\n";
    bytes += std::string("length: ") + digits + "\n\n";
    return bytes;
}

}  // namespace

std::string EncodeRecoveryRecord(const RecoveryRecord& record)
{
    return RecoveryHeader(record, record.text.size()) + record.text;
}

bool DecodeRecoveryRecord(const std::string& bytes, RecoveryRecord* record)
{
    size_t magicLength = strlen(kMagic);
    if (bytes.compare(0, magicLength, kMagic) != 0)
        return false;
    size_t headerEnd = bytes.find("\n\n", magicLength - 1);
    if (headerEnd == std::string::npos)
        return false;
    std::string header = bytes.substr(magicLength, headerEnd + 1 - magicLength);
    std::string path, untitled, time, line, summary, length;
    if (!HeaderValue(header, "path", &path) || !HeaderValue(header, "untitled", &untitled) ||
        !HeaderValue(header, "time", &time) || !HeaderValue(header, "line", &line) ||
        !HeaderValue(header, "summary", &summary) || !HeaderValue(header, "length", &length))
        return false;
    size_t textStart = headerEnd + 2;
    char* end = nullptr;
    unsigned long long count = strtoull(length.c_str(), &end, 10);
    if (length.empty() || *end || count != bytes.size() - textStart)
        return false;
    record->path = Unescaped(path);
    record->untitled = untitled == "1";
    record->time = strtoll(time.c_str(), nullptr, 10);
    record->line = atoi(line.c_str());
    record->summary = Unescaped(summary);
    record->text = bytes.substr(textStart);
    return !record->path.empty();
}

std::string RecoveryDirectory()
{
    const char* state = getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/Vellix/recovery";
    const char* home = getenv("HOME");
    return std::string(home && home[0] ? home : "/tmp") + "/.local/state/Vellix/recovery";
}

// ---- The writer thread ----

// Jobs run in the order given; a newer text of a journal whose older text still
// waits takes that job's place, so at most one text per journal waits.
struct JournalWriter {
    struct Job {
        std::string path;
        std::vector<std::string> chunks;  // the journal's bytes in order
        bool remove = false;
    };

    void Put(Job job)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!job.remove && !jobs.empty() && jobs.back().path == job.path && !jobs.back().remove)
            jobs.back().chunks.swap(job.chunks);
        else
            jobs.push_back(std::move(job));
        wake.notify_all();
    }

    void WaitUntilIdle()
    {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return (jobs.empty() && !busy) || stopped; });
    }

    void Stop()
    {
        std::unique_lock<std::mutex> lock(mutex);
        stop = true;
        wake.notify_all();
        idle.wait(lock, [this] { return stopped; });
    }

    static void Run(void* parameter)
    {
        JournalWriter* writer = static_cast<JournalWriter*>(parameter);
        std::unique_lock<std::mutex> lock(writer->mutex);
        for (;;) {
            writer->wake.wait(lock, [writer] { return writer->stop || !writer->jobs.empty(); });
            if (writer->jobs.empty())
                break;
            Job job = std::move(writer->jobs.front());
            writer->jobs.pop_front();
            writer->busy = true;
            lock.unlock();
            Do(job);
            lock.lock();
            writer->KeepSpares(job.chunks);
            writer->busy = false;
            writer->idle.notify_all();
        }
        writer->stopped = true;
        writer->idle.notify_all();
    }

    // An emptied piece of at least kChunkBytes from an earlier copy, or a new one.
    std::string TakeChunk()
    {
        std::string chunk;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!spare.empty()) {
                chunk.swap(spare.back());
                spare.pop_back();
            }
        }
        if (chunk.capacity() < kChunkBytes)
            chunk.reserve(kChunkBytes);
        return chunk;
    }

    // With the mutex held.
    void KeepSpares(std::vector<std::string>& chunks)
    {
        for (std::string& chunk : chunks) {
            if (spare.size() >= kSpareChunks || chunk.capacity() < kChunkBytes)
                continue;
            chunk.clear();
            spare.push_back(std::move(chunk));
        }
    }

    static void Do(const Job& job)
    {
        if (job.remove) {
            DeleteFile(job.path.c_str());
            return;
        }
        SystemSafeWriter writer;
        SafeWriteResult result = writer.Begin(job.path.c_str());
        if (result == SafeWriteOk) {
            for (const std::string& chunk : job.chunks)
                writer.Write(chunk.data(), chunk.size());
            result = writer.Finish();
        }
        if (result != SafeWriteOk)
            DebugOut("Couldn't write the recovery journal %s: %s\n", job.path.c_str(),
                     FileErrorText(writer.ErrorCode()));
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> jobs;
    std::vector<std::string> spare;
    bool busy = false;
    bool stop = false;
    bool stopped = false;
};

// ---- The journal ----

struct RecoveryJournal::Entry {
    Document* document = nullptr;
    std::string journalPath;
    bool hasJournal = false;
    // In m_pending: a change reported, a snapshot due or under way, a journal to remove.
    bool pending = false;
    // The text state last handed to the writer.
    uint64_t journalledCount = 0;
    LineEnding journalledEnding = LineEnding::Unix;
    // The last change seen, when it was seen, and since when changes wait.
    uint64_t seenCount = 0;
    double lastChange = 0.0;
    double waitingSince = -1.0;
    // The snapshot under way: the next line to copy and the bytes so far.
    bool copying = false;
    uint64_t copyCount = 0;
    LineEnding copyEnding = LineEnding::Unix;
    int nextLine = 0;
    int lineOffset = 0;  // bytes of nextLine already copied (a long line goes in pieces)
    std::vector<std::string> chunks;
    size_t textSize = 0;
};

RecoveryJournal::RecoveryJournal(const std::string& directory)
    : m_directory(directory), m_previousListener(GetDocumentChangeListener()), m_writer(new JournalWriter)
{
    g_guiThread = std::this_thread::get_id();
    CreateDirectories(m_directory.c_str());
    if (!StartThread(JournalWriter::Run, m_writer)) {
        m_writer->stopped = true;
        DebugOut("The recovery journal's writer could not start\n");
    }
    SetDocumentChangeListener(this);
}

RecoveryJournal::~RecoveryJournal()
{
    if (GetDocumentChangeListener() == this)
        SetDocumentChangeListener(m_previousListener);
    m_writer->Stop();
    delete m_writer;
    for (auto& item : m_entries)
        delete item.second;
}

RecoveryJournal::Entry* RecoveryJournal::FindEntry(Document* document) const
{
    auto found = m_entries.find(document);
    return found == m_entries.end() ? nullptr : found->second;
}

RecoveryJournal::Entry* RecoveryJournal::EntryOf(Document* document)
{
    if (Entry* entry = FindEntry(document))
        return entry;
    Entry* entry = new Entry;
    entry->document = document;
    entry->seenCount = document->m_changeCount - 1;  // the first look counts as a change
    m_entries.emplace(document, entry);
    return entry;
}

void RecoveryJournal::MarkPending(Entry& entry)
{
    if (entry.pending)
        return;
    entry.pending = true;
    m_pending.push_back(&entry);
}

void RecoveryJournal::OnDocumentChanged(Document* document)
{
    if (!m_lastChanged || m_lastChanged->document != document)
        m_lastChanged = EntryOf(document);
    MarkPending(*m_lastChanged);
}

void RecoveryJournal::Advance(double now)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_pending.size(); ++i) {
        Entry* entry = m_pending[i];
        ++m_lookCount;
        if (Look(*entry, now))
            m_pending[kept++] = entry;
        else
            entry->pending = false;
    }
    m_pending.resize(kept);
    double deadline = GetHighResTime() + m_sliceSeconds;
    for (Entry* entry : m_pending)
        if (entry->copying && !CopySlice(*entry, deadline))
            break;
}

// Notices changes and starts a snapshot once the edits pause, or once the
// oldest change not yet journalled has waited long enough. Answers whether the
// entry still has work.
bool RecoveryJournal::Look(Entry& entry, double now)
{
    Document* document = entry.document;
    if (!document->IsModified()) {
        entry.copying = false;
        entry.waitingSince = -1.0;
        entry.seenCount = document->m_changeCount;
        RemoveJournal(entry);
        return false;
    }
    if (document->m_changeCount != entry.seenCount) {
        entry.seenCount = document->m_changeCount;
        entry.lastChange = now;
    }
    if (entry.copying && entry.copyCount != document->m_changeCount)
        entry.copying = false;  // the text moved under the copy: start again later
    bool journalled = entry.hasJournal && entry.journalledCount == document->m_changeCount &&
                      entry.journalledEnding == document->m_lineEnding;
    if (journalled) {
        entry.waitingSince = -1.0;
        return entry.copying;
    }
    if (entry.waitingSince < 0)
        entry.waitingSince = now;
    bool due = now - entry.lastChange >= kQuietSeconds || now - entry.waitingSince >= kLongestWait;
    if (!entry.copying && due)
        StartCopy(entry);
    return true;
}

// When Advance next has work for the entry (seconds of the clock Advance is given).
double RecoveryJournal::NextWorkTime(const Entry& entry) const
{
    const double now = -std::numeric_limits<double>::infinity();
    const double never = std::numeric_limits<double>::infinity();
    const Document* document = entry.document;
    if (entry.copying)
        return now;
    if (!document->IsModified())
        return entry.hasJournal ? now : never;  // a journal to remove, or nothing
    if (document->m_changeCount != entry.seenCount)
        return now;
    if (entry.hasJournal && entry.journalledCount == document->m_changeCount &&
        entry.journalledEnding == document->m_lineEnding)
        return never;
    if (entry.waitingSince < 0)
        return now;
    return std::min(entry.lastChange + kQuietSeconds, entry.waitingSince + kLongestWait);
}

double RecoveryJournal::SecondsUntilNextWork(double now) const
{
    double next = std::numeric_limits<double>::infinity();
    for (const Entry* entry : m_pending)
        next = std::min(next, NextWorkTime(*entry));
    return next == std::numeric_limits<double>::infinity() ? next : std::max(0.0, next - now);
}

double RecoveryJournal::SecondsUntilNextWork() const
{
    return SecondsUntilNextWork(GetHighResTime());
}

// The copy starts with the header; its length is filled in at the end.
void RecoveryJournal::StartCopy(Entry& entry)
{
    Document* document = entry.document;
    entry.copying = true;
    entry.copyCount = document->m_changeCount;
    entry.copyEnding = document->m_lineEnding;
    entry.nextLine = 0;
    entry.lineOffset = 0;
    {
        // The pieces of a copy given up go back to the spares, not to the system.
        std::lock_guard<std::mutex> lock(m_writer->mutex);
        m_writer->KeepSpares(entry.chunks);
    }
    entry.chunks.clear();
    entry.chunks.push_back(RecoveryHeader(MakeRecord(entry), 0));
    entry.textSize = 0;
}

// Fills the pieces to their capacity, so that the text only ever goes into
// pieces the writer hands back (fresh memory costs a page fault per page).
void RecoveryJournal::Append(Entry& entry, const char* bytes, size_t length)
{
    entry.textSize += length;
    while (length > 0) {
        std::string* chunk = &entry.chunks.back();
        if (chunk->size() == chunk->capacity()) {
            entry.chunks.push_back(m_writer->TakeChunk());
            chunk = &entry.chunks.back();
        }
        size_t part = std::min(length, chunk->capacity() - chunk->size());
        chunk->append(bytes, part);
        bytes += part;
        length -= part;
    }
}

// Copies lines until the deadline; when the last line is in, the record goes to
// the writer. Answers false when the time ran out.
bool RecoveryJournal::CopySlice(Entry& entry, double deadline)
{
    Document* document = entry.document;
    const char* lineEnd = entry.copyEnding == LineEnding::Dos ? "\r\n" : "\n";
    size_t lineEndLength = strlen(lineEnd);
    size_t copiedSinceCheck = 0;
    int lineCount = document->GetLineCount();
    while (entry.nextLine < lineCount) {
        // A long line goes a piece at a time, so that no frame copies much more than its slice.
        int y = entry.nextLine;
        int length = document->GetLineLength(y);
        int part = std::min(length - entry.lineOffset, 64 << 10);
        Append(entry, document->GetLine(y) + entry.lineOffset, static_cast<size_t>(part));
        copiedSinceCheck += static_cast<size_t>(part) + 16;
        entry.lineOffset += part;
        if (entry.lineOffset == length) {
            entry.lineOffset = 0;
            if (++entry.nextLine < lineCount)
                Append(entry, lineEnd, lineEndLength);
        }
        if (copiedSinceCheck >= (64u << 10)) {
            copiedSinceCheck = 0;
            if (GetHighResTime() >= deadline)
                return false;
        }
    }
    entry.copying = false;
    // The length in the header, whose first chunk ends where the text starts.
    std::string& header = entry.chunks.front();
    size_t headerSize = header.find("\n\n") + 2;
    char digits[32];
    snprintf(digits, sizeof(digits), "%0*zu", kLengthDigits, entry.textSize);
    header.replace(headerSize - 2 - kLengthDigits, kLengthDigits, digits);
    if (entry.journalPath.empty())
        entry.journalPath = m_directory + "/" + std::to_string(CurrentProcessId()) + "-" +
                            std::to_string(m_nextNumber++) + kSuffix;
    m_writer->Put({entry.journalPath, std::move(entry.chunks), false});
    entry.chunks.clear();
    entry.hasJournal = true;
    entry.journalledCount = entry.copyCount;
    entry.journalledEnding = entry.copyEnding;
    return GetHighResTime() < deadline;
}

// The record of the document as it is now, without its text.
RecoveryRecord RecoveryJournal::MakeRecord(Entry& entry)
{
    Document* document = entry.document;
    RecoveryRecord record;
    record.path = document->GetPath();
    record.untitled = document->m_fileDetails.GetDirectory()[0] == 0;
    record.time = static_cast<int64_t>(time(nullptr));
    record.line = document->m_cursorY;
    record.summary =
        Summary(document->GetLine(document->m_cursorY), document->GetLineLength(document->m_cursorY));
    return record;
}

void RecoveryJournal::RemoveJournal(Entry& entry)
{
    if (!entry.hasJournal)
        return;
    m_writer->Put({entry.journalPath, {}, true});
    entry.hasJournal = false;
}

void RecoveryJournal::Forget(Document* document)
{
    Entry* entry = FindEntry(document);
    if (!entry)
        return;
    RemoveJournal(*entry);
    if (entry->pending)
        m_pending.erase(std::find(m_pending.begin(), m_pending.end(), entry));
    if (m_lastChanged == entry)
        m_lastChanged = nullptr;
    m_entries.erase(document);
    delete entry;
}

void RecoveryJournal::Adopt(Document* document, const std::string& journalPath)
{
    Entry* entry = EntryOf(document);
    if (entry->hasJournal && entry->journalPath != journalPath)
        RemoveJournal(*entry);
    entry->journalPath = journalPath;
    entry->hasJournal = true;
    entry->journalledCount = document->m_changeCount - 1;  // written again with this run's header
    MarkPending(*entry);
}

void RecoveryJournal::WriteAllNow()
{
    for (auto& item : m_entries) {
        Entry* entry = item.second;
        if (!entry->document->IsModified())
            continue;
        StartCopy(*entry);
        CopySlice(*entry, 1e300);
    }
    WaitForWriter();
}

void RecoveryJournal::Finish()
{
    for (auto& item : m_entries) {
        item.second->copying = false;
        RemoveJournal(*item.second);
    }
    WaitForWriter();
}

void RecoveryJournal::WaitForWriter()
{
    m_writer->WaitUntilIdle();
}

std::string RecoveryJournal::JournalPathOf(Document* document)
{
    Entry* entry = FindEntry(document);
    return entry && entry->hasJournal ? entry->journalPath : std::string();
}

std::vector<std::string> RecoveryJournal::LeftoverJournals()
{
    std::vector<std::string> paths;
    DirectoryListing listing(m_directory.c_str());
    for (int i = 0; i < listing.Size(); ++i) {
        DirectoryEntry* item = listing.GetEntry(i);
        std::string path = m_directory + "/" + item->name;
        if (item->isDirectory || !EndsWith(path, kSuffix))
            continue;
        bool ours = false;
        for (auto& owned : m_entries)
            ours = ours || (owned.second->hasJournal && owned.second->journalPath == path);
        if (!ours)
            paths.push_back(path);
    }
    return paths;
}

// ---- The program's journal ----

namespace {

std::string ReadWholeFile(const std::string& path, bool* ok)
{
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    *ok = file != nullptr;
    if (!file)
        return bytes;
    char buffer[65536];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, count);
    *ok = !ferror(file);
    fclose(file);
    return bytes;
}

std::string Question(const RecoveryRecord& record)
{
    time_t when = static_cast<time_t>(record.time);
    char stamp[64] = "";
    if (struct tm* local = localtime(&when))
        strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", local);
    std::string name = record.untitled ? "an untitled document" : record.path;
    std::string text = "Vellix ended without saving changes to:\n\n" + name + "\n\n";
    text += std::string("Last edit at ") + stamp + ", line " + std::to_string(record.line + 1);
    if (!record.summary.empty())
        text += ": \"" + record.summary + "\"";
    text += "\n\nDo you want to restore these changes?\n(Yes restores them, No discards them, Cancel keeps "
            "them for the "
            "next start.)";
    return text;
}

void FatalQuit()
{
    if (g_recoveryJournal && std::this_thread::get_id() == g_guiThread)
        g_recoveryJournal->WriteAllNow();
}

Document* CurrentDocument(DocViewManager* manager)
{
    return manager->GetDocument(manager->m_currentDoc);
}

}  // namespace

bool RestoreJournal(DocViewManager* manager, const std::string& journalPath)
{
    bool ok = false;
    std::string bytes = ReadWholeFile(journalPath, &ok);
    RecoveryRecord record;
    if (!ok || !DecodeRecoveryRecord(bytes, &record))
        return false;
    Document* document = nullptr;
    if (!record.untitled && manager->OpenAndActivate(record.path.c_str()) >= 0)
        document = CurrentDocument(manager);
    if (!document) {
        // Untitled, or its file is gone: the text comes back in an untitled document.
        Document* current = CurrentDocument(manager);
        bool blankStartup = manager->m_replaceStartupDoc && current && !current->IsModified() &&
                            current->m_fileDetails.GetDirectory()[0] == 0;
        if (!blankStartup)
            manager->NewUntitled();
        manager->m_replaceStartupDoc = false;
        document = CurrentDocument(manager);
    }
    if (!document)
        return false;
    document->RestoreText(record.text.data(), record.text.size());
    document->SetCursor(0, record.line, false);
    if (g_recoveryJournal)
        g_recoveryJournal->Adopt(document, journalPath);
    return true;
}

void StartRecoveryJournal(DocViewManager* manager)
{
    g_recoveryJournal = new RecoveryJournal(RecoveryDirectory());
    SetFatalQuitHook(FatalQuit);
    if (!manager)
        return;
    // Changes made before the journal listened (none at a usual start).
    for (int i = 0; i < manager->GetDocCount(); ++i)
        if (Document* document = manager->GetDocument(i); document && document->IsModified())
            g_recoveryJournal->OnDocumentChanged(document);
    for (const std::string& path : g_recoveryJournal->LeftoverJournals()) {
        bool ok = false;
        RecoveryRecord record;
        if (!DecodeRecoveryRecord(ReadWholeFile(path, &ok), &record) || !ok) {
            DebugOut("Ignoring the damaged recovery journal %s\n", path.c_str());
            continue;
        }
        // A box that cannot be shown answers Cancel: the journal stays for the next start.
        MessageResult answer = ShowMessageBox("Vellix", Question(record).c_str(), MessageYesNoCancel);
        if (answer == ResultNo)
            DeleteFile(path.c_str());
        else if (answer == ResultYes && !RestoreJournal(manager, path))
            DebugOut("Couldn't restore the recovery journal %s\n", path.c_str());
    }
}

void AdvanceRecoveryJournal(double now)
{
    if (g_recoveryJournal)
        g_recoveryJournal->Advance(now);
}

double SecondsUntilRecoveryJournalWork()
{
    return g_recoveryJournal ? g_recoveryJournal->SecondsUntilNextWork()
                             : std::numeric_limits<double>::infinity();
}

void ForgetJournalledDocument(Document* document)
{
    if (g_recoveryJournal)
        g_recoveryJournal->Forget(document);
}

void FinishRecoveryJournal()
{
    if (!g_recoveryJournal)
        return;
    SetFatalQuitHook(nullptr);
    g_recoveryJournal->Finish();
    delete g_recoveryJournal;
    g_recoveryJournal = nullptr;
}
