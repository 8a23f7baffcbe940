/*
 * Keeps a table of watched files and a background thread that reads their state from disk and
 * wakes the main loop when one changes. The GUI thread adds watches directly under m_lock but only
 * queues their ends. The thread alone removes entries, in ApplyRemovals, so any entry it examines
 * with the lock released stays valid. Each cycle of Run waits in WaitForChanges, which turns
 * folder events into dirty entries. Scan then reads the dirty entries, or every entry on a poll or
 * sweep, hashing a file only when its stamp moved or may hide a rewrite. Stop waits for the thread
 * to acknowledge before it frees the lists.
 */
#include "platform/FileUpdateWatcher.h"

#include "core/Clock.h"
#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "platform/Thread.h"
#include "platform/system/SystemDirectoryEvents.h"
#include "platform/system/SystemEventWake.h"
#include "platform/system/SystemFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

FileUpdateWatcher g_fileUpdateWatcher;

namespace {
// Files whose folder reports nothing are read again after this many seconds; without folder
// events, every file is.
constexpr double kScanInterval = 1.0;
// Stop checks for the thread's acknowledgement at this step.
constexpr int kRemovalStepMilliseconds = 10;
}

FileUpdateWatcher::FileUpdateWatcher() = default;

FileUpdateWatcher::~FileUpdateWatcher()
{
    Stop();
}

void FileUpdateWatcher::Initialise()
{
    // Compares the process too, so a forked child starts its own thread instead of relying on the
    // parent's.
    if (IsRunning())
        return;
    m_lock.Enter("FileUpdateWatcher::Initialise");
    // The folder events are made once and kept across Stop. WatchDirectory does nothing without
    // them and leaves directory empty, which is how the earlier entries are found here.
    if (!m_events) {
        m_events = std::make_unique<SystemDirectoryEvents>();
        // Watches started before there was anything to report changes.
        for (int i = 0; i < m_watched.Size(); ++i)
            if (m_watched.GetData(i)->directory.empty())
                WatchDirectory(m_watched.GetData(i));
    }
    m_lock.Leave();
    // Cleared before the thread starts, because the thread takes a set flag as a stop request at
    // its first check.
    m_stop = false;
    m_threadProcess = CurrentProcessId();
    m_running = StartThread(ThreadProc, this);
    FatalAssert(m_running, "FileUpdateWatcher::Initialise couldn't create thread");
}

bool FileUpdateWatcher::IsRunning() const
{
    return m_running && m_threadProcess == CurrentProcessId();
}

void FileUpdateWatcher::Stop()
{
    if (m_running && !IsRunning()) {
        // A forked child: the thread stayed in the parent, and so may whoever
        // held the lock at the fork. Leave the copied lists alone.
        m_running = false;
        return;
    }
    if (m_running) {
        // The thread clears m_stop as its last touch of the object, so once it reads false here
        // EmptyLists can free everything. WakeThread ends either kind of wait the thread may be
        // in.
        m_stop = true;
        WakeThread();
        while (m_stop)
            SleepMilliseconds(kRemovalStepMilliseconds);
    }
    m_running = false;
    EmptyLists();
}

void FileUpdateWatcher::EmptyLists()
{
    m_lock.Enter("FileUpdateWatcher::Stop");
    while (m_watched.Size() > 0) {
        WatchEntry* entry = m_watched.GetData(0);
        m_watched.RemoveData(0);
        free(entry->path);
        delete entry;
    }
    for (auto& [directory, watch] : m_directories)
        if (m_events)
            m_events->Unwatch(watch.watch);
    m_directories.clear();
    m_directoryOfWatch.clear();
    m_byPath.clear();
    m_changedPaths.clear();
    m_dirtyEntries.clear();
    m_changedOverflow = false;
    m_pendingRemovals.EmptyAndDelete();
    m_lock.Leave();
}

FileUpdateWatcher::WatchEntry* FileUpdateWatcher::Find(const char* path)
{
    auto found = m_byPath.find(path);
    return found == m_byPath.end() ? nullptr : found->second;
}

void FileUpdateWatcher::StartWatch(const char* path)
{
    m_lock.Enter("FileUpdateWatcher::StartWatch");
    // A repeated watch only raises the count; the entry goes when as many ends as starts have been
    // applied.
    if (WatchEntry* entry = Find(path))
        ++entry->watchCount;
    else {
        WatchEntry* added = new WatchEntry;
        added->path = NewStr(path);
        added->watchCount = 1;
        m_watched.PutDataAtEnd(added);
        m_byPath.emplace(added->path, added);
        // Queued so the next scan reads the new file even if its folder never reports it.
        MarkDirty(added);
        WatchDirectory(added);
    }
    m_lock.Leave();
    WakeThread();  // a new file is read at once
}

void FileUpdateWatcher::WatchDirectory(WatchEntry* entry)
{
    if (!m_events)
        return;
    const char* slash = strrchr(entry->path, '/');
    // For "/home/a.txt" the folder is "/home"; for "/a.txt" the slash is the first byte, so it is
    // "/"; a name without a slash lies in ".".
    entry->directory = slash ? std::string(entry->path, slash == entry->path ? 1 : slash - entry->path) : ".";
    DirectoryWatch& watch = m_directories[entry->directory];
    // Only the first user opens the system watch. A failed watch stays listed with -1, so later
    // files of that folder do not retry it and are polled, since notified is false.
    if (watch.users++ == 0) {
        watch.watch = m_events->Watch(entry->directory.c_str());
        if (watch.watch >= 0)
            m_directoryOfWatch[watch.watch] = entry->directory;
    }
    entry->notified = watch.watch >= 0;
}

void FileUpdateWatcher::UnwatchDirectory(WatchEntry* entry)
{
    auto found = m_directories.find(entry->directory);
    if (found == m_directories.end() || --found->second.users > 0)
        return;
    if (found->second.watch >= 0) {
        m_events->Unwatch(found->second.watch);
        m_directoryOfWatch.erase(found->second.watch);
    }
    m_directories.erase(found);
}

bool FileUpdateWatcher::EndWatch(const char* path)
{
    m_lock.Enter("FileUpdateWatcher::EndWatch");
    bool watched = Find(path) != nullptr;
    // Only the path is queued: the count drops and the entry is freed on the thread, because Scan
    // may be reading it with the lock released. Each call queues its own copy.
    if (watched)
        m_pendingRemovals.PutDataAtEnd(NewStr(path));
    m_lock.Leave();
    if (watched)
        WakeThread();
    return watched;
}

FileTime FileUpdateWatcher::GetModTime(const char* path)
{
    m_lock.Enter("FileUpdateWatcher::GetModTime");
    WatchEntry* entry = Find(path);
    // Stays 0 until a scan sees the file exist, and keeps its last value after the file is gone.
    FileTime time = entry ? entry->modTime : 0;
    m_lock.Leave();
    return time;
}

bool FileUpdateWatcher::GetState(const char* path, FileState* state)
{
    m_lock.Enter("FileUpdateWatcher::GetState");
    WatchEntry* entry = Find(path);
    bool known = entry && entry->scanned;
    if (known)
        *state = entry->state;
    m_lock.Leave();
    return known;
}

void FileUpdateWatcher::ThreadProc(void* watcher)
{
    static_cast<FileUpdateWatcher*>(watcher)->Run();
}

// Clearing the flag is the thread's last touch of the object: Stop may free
// everything as soon as it sees the flag clear.
bool FileUpdateWatcher::StopRequested()
{
    if (!m_stop)
        return false;
    m_stop = false;
    return true;
}

void FileUpdateWatcher::WakeThread()
{
    {
        std::lock_guard<std::mutex> hold(m_wakeMutex);
        // Set under the mutex so a waiter cannot miss it between testing the predicate and
        // sleeping.
        m_wakeRequested = true;
    }
    m_wake.notify_one();
    // The thread may instead be blocked in the system's folder-event wait, which the condition
    // variable cannot reach.
    if (m_events)
        m_events->Wake();
}

void FileUpdateWatcher::WaitForWork(double seconds)
{
    std::unique_lock<std::mutex> hold(m_wakeMutex);
    // A time of zero or less returns at once. A wake that arrives during a scan leaves the flag
    // set and so ends the next wait.
    if (seconds > 0)
        m_wake.wait_for(hold, std::chrono::duration<double>(seconds),
                        [this] { return m_wakeRequested || m_stop.load(); });
    m_wakeRequested = false;
}

// Between scans the thread sleeps until a folder reports a change, a watch
// starts or ends, a stop is asked for, files whose folder reports nothing are
// due to be read again (once a second) or the sweep is due.
void FileUpdateWatcher::Run()
{
    bool all = true, poll = true;
    while (Scan(all, poll)) {
        double now = GetHighResTime();
        double next = m_lastSweep + kSweepSeconds;
        // Example with polled entries: last sweep 100.0, last scan 120.5, now 121.0 gives next =
        // min(130.0, 121.5), a wait of 0.5 s.
        if (m_polled > 0 || !m_events || !m_events->IsOpen())
            next = std::min(next, m_lastScan + kScanInterval);
        WaitForChanges(next - now);
        // Checked before ApplyRemovals so that after a stop the queue is left to EmptyLists.
        if (StopRequested())
            return;
        ApplyRemovals();
        now = GetHighResTime();
        // Without working folder events there is no separate sweep: every file is read on each
        // one-second poll, and an earlier wake reads only the dirty entries.
        all = now - m_lastSweep >= kSweepSeconds || !m_events || !m_events->IsOpen();
        poll = now - m_lastScan >= kScanInterval;
        if (!m_events || !m_events->IsOpen())
            all = poll;
    }
}

void FileUpdateWatcher::WaitForChanges(double seconds)
{
    if (!m_events || !m_events->IsOpen()) {
        WaitForWork(seconds);
        return;
    }
    std::vector<DirectoryChange> changes;
    bool overflowed = false;
    m_events->Wait(seconds, &changes, &overflowed);
    {
        std::lock_guard<std::mutex> hold(m_wakeMutex);
        m_wakeRequested = false;
    }
    if (changes.empty() && !overflowed)
        return;
    m_lock.Enter("FileWatcherEvents");
    for (const DirectoryChange& change : changes) {
        auto directory = m_directoryOfWatch.find(change.watch);
        // Events for a watch ended meanwhile are ignored.
        if (directory == m_directoryOfWatch.end())
            continue;
        if (change.gone || change.name.empty()) {
            // The folder itself went: its files are read once a second from now on.
            for (int i = 0; i < m_watched.Size(); ++i) {
                WatchEntry* entry = m_watched.GetData(i);
                if (entry->directory == directory->second) {
                    MarkDirty(entry);
                    // An event naming no file in a folder that still exists marks its entries
                    // dirty but keeps them notified.
                    entry->notified = !change.gone && entry->notified;
                }
            }
            continue;
        }
        std::string path =
            directory->second == "/" ? "/" + change.name : directory->second + "/" + change.name;
        if (WatchEntry* entry = Find(path.c_str()))
            MarkDirty(entry);
    }
    // The system dropped events, so every entry is read at the next scan.
    if (overflowed)
        for (int i = 0; i < m_watched.Size(); ++i)
            MarkDirty(m_watched.GetData(i));
    m_lock.Leave();
}

// Entries are removed only by this thread, so the entry being examined stays
// valid while the lock is released around the file-system call.
bool FileUpdateWatcher::Scan(bool all, bool poll)
{
    m_lock.Enter("FileWatcherProc1");
    double now = GetHighResTime();
    if (all || poll)
        m_lastScan = now;
    if (all)
        m_lastSweep = now;
    // Only the files reported changed, unless every file (or every one whose
    // folder reports nothing) is due: a change costs the same however many
    // files are watched.
    std::vector<WatchEntry*> entries;
    // Entries that StartWatch adds during the scan go into the emptied list for next time. On a
    // full walk the taken list is dropped: each of its entries is in m_watched with its flag still
    // set.
    entries.swap(m_dirtyEntries);
    bool walkAll = all || poll;
    // New entries are appended past count while the lock is released, and removals happen only on
    // this thread, so indices stay valid.
    int count = walkAll ? m_watched.Size() : static_cast<int>(entries.size());
    bool changed = false;
    int polled = 0;
    for (int i = 0; i < count; ++i) {
        WatchEntry* entry = walkAll ? m_watched.GetData(i) : entries[i];
        polled += !entry->notified;
        // A poll reads dirty entries and those whose folder reports nothing; a sweep reads every
        // entry.
        if (!all && !entry->dirty && !(poll && !entry->notified))
            continue;
        entry->dirty = false;
        m_lock.Leave();
        // Returns with the lock already released.
        if (StopRequested())
            return false;
        FileState state;
        int64_t seconds, nanoseconds;
        Examine(entry, &state, &seconds, &nanoseconds);
        m_lock.Enter("FileWatcherProc2");
        // A first scan always counts as a change. A hash that became known or unknown counts too.
        bool entryChanged = !entry->scanned || !SameFileVersion(entry->state.stamp, state.stamp) ||
                            entry->state.hash != state.hash || entry->state.hashKnown != state.hashKnown;
        if (entryChanged)
            NoteChangedPath(entry->path);
        changed = changed || entryChanged;
        // A file that cannot be examined keeps its time; that it is gone still counts.
        if (state.stamp.exists)
            entry->modTime = state.stamp.modSeconds;
        entry->state = state;
        entry->takenSeconds = seconds;
        entry->takenNanoseconds = nanoseconds;
        entry->scanned = true;
    }
    if (walkAll)
        m_polled = polled;
    m_lock.Leave();
    if (changed) {
        // One increment per scan, however many files changed.
        ++m_changes;
        SystemWakeEventLoop();
    }
    return !StopRequested();
}

void FileUpdateWatcher::MarkDirty(WatchEntry* entry)
{
    if (entry->dirty)
        return;
    entry->dirty = true;
    m_dirtyEntries.push_back(entry);
}

void FileUpdateWatcher::NoteChangedPath(const char* path)
{
    // A path that changed on several scans before TakeChangedPaths is listed several times.
    if (m_changedPaths.size() < kMaxChangedPaths)
        m_changedPaths.emplace_back(path);
    else
        m_changedOverflow = true;
}

bool FileUpdateWatcher::TakeChangedPaths(std::vector<std::string>* paths)
{
    // Cleared before the swap so that m_changedPaths is left empty.
    paths->clear();
    m_lock.Enter("FileUpdateWatcher::TakeChangedPaths");
    paths->swap(m_changedPaths);
    bool overflow = m_changedOverflow;
    m_changedOverflow = false;
    m_lock.Leave();
    return overflow;
}

void FileUpdateWatcher::Examine(const WatchEntry* entry, FileState* state, int64_t* seconds,
                                int64_t* nanoseconds)
{
    ++m_reads;
    // Taken before the stat, so it is never later than the moment the stamp records.
    GetWallTime(seconds, nanoseconds);
    state->stamp = GetFileStamp(entry->path);
    // A missing file keeps hash 0 and hashKnown false.
    if (!state->stamp.exists)
        return;
    const FileState& last = entry->state;
    // The change time is compared even though SameFileVersion ignores it: a rewrite that restored
    // size and modification time still moves it, so the file is hashed.
    bool moved = !entry->scanned || !SameFileVersion(last.stamp, state->stamp) ||
                 !SameChangeTime(last.stamp, state->stamp);
    bool racy = StampIsRacy(last.stamp, entry->takenSeconds, entry->takenNanoseconds);
    // Neither moved nor racy: the last hash is kept without reading the file.
    if (!moved && !racy) {
        state->hash = last.hash;
        state->hashKnown = last.hashKnown;
        return;
    }
    // Unreadable files and those above kMaxHashedFileSize get hashKnown false.
    state->hashKnown = HashFile(entry->path, &state->hash);
}

void FileUpdateWatcher::ApplyRemovals()
{
    m_lock.Enter("FileWatcherProc3");
    // Stops once a stop is asked for; EmptyLists frees whatever is still queued.
    while (!m_stop && m_pendingRemovals.Size() > 0) {
        char* path = m_pendingRemovals.GetData(0);
        WatchEntry* entry = Find(path);
        // A queued path whose entry is already gone is simply dropped.
        if (entry && --entry->watchCount == 0) {
            for (int i = 0; i < m_watched.Size(); ++i) {
                if (m_watched.GetData(i) == entry) {
                    m_watched.RemoveData(i);
                    break;
                }
            }
            // Erased before the free because the lookup reads entry->path. The entry also leaves
            // m_dirtyEntries so no scan reaches freed memory.
            m_byPath.erase(entry->path);
            auto dirty = std::find(m_dirtyEntries.begin(), m_dirtyEntries.end(), entry);
            if (dirty != m_dirtyEntries.end())
                m_dirtyEntries.erase(dirty);
            UnwatchDirectory(entry);
            free(entry->path);
            delete entry;
        }
        m_pendingRemovals.RemoveData(0);
        free(path);
    }
    m_lock.Leave();
}
