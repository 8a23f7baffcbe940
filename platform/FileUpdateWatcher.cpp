#include "platform/FileUpdateWatcher.h"

#include "core/Clock.h"
#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "platform/Thread.h"
#include "platform/system/SystemFiles.h"

#include <cstdlib>
#include <cstring>

FileUpdateWatcher g_fileUpdateWatcher;

namespace {
constexpr double kScanInterval = 1.0;
constexpr int kRemovalStepMilliseconds = 10;
}

FileUpdateWatcher::~FileUpdateWatcher()
{
    Stop();
}

void FileUpdateWatcher::Initialise()
{
    if (IsRunning())
        return;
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
        m_stop = true;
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
    m_pendingRemovals.EmptyAndDelete();
    m_lock.Leave();
}

FileUpdateWatcher::WatchEntry* FileUpdateWatcher::Find(const char* path)
{
    for (int i = 0; i < m_watched.Size(); ++i) {
        WatchEntry* entry = m_watched.GetData(i);
        if (strcmp(entry->path, path) == 0)
            return entry;
    }
    return nullptr;
}

void FileUpdateWatcher::StartWatch(const char* path)
{
    m_lock.Enter("FileUpdateWatcher::StartWatch");
    if (WatchEntry* entry = Find(path))
        ++entry->watchCount;
    else {
        WatchEntry* added = new WatchEntry;
        added->path = NewStr(path);
        added->watchCount = 1;
        m_watched.PutDataAtEnd(added);
    }
    m_lock.Leave();
}

bool FileUpdateWatcher::EndWatch(const char* path)
{
    m_lock.Enter("FileUpdateWatcher::EndWatch");
    bool watched = Find(path) != nullptr;
    if (watched)
        m_pendingRemovals.PutDataAtEnd(NewStr(path));
    m_lock.Leave();
    return watched;
}

FileTime FileUpdateWatcher::GetModTime(const char* path)
{
    m_lock.Enter("FileUpdateWatcher::GetModTime");
    WatchEntry* entry = Find(path);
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

void FileUpdateWatcher::Run()
{
    while (Scan()) {
        do {
            SleepMilliseconds(kRemovalStepMilliseconds);
            if (StopRequested())
                return;
            ApplyRemovals();
        } while (GetHighResTime() - m_lastScan <= kScanInterval);
    }
}

// Entries are removed only by this thread, so the entry being examined stays
// valid while the lock is released around the file-system call.
bool FileUpdateWatcher::Scan()
{
    m_lock.Enter("FileWatcherProc1");
    m_lastScan = GetHighResTime();
    for (int i = 0; i < m_watched.Size(); ++i) {
        WatchEntry* entry = m_watched.GetData(i);
        m_lock.Leave();
        if (StopRequested())
            return false;
        FileState state;
        int64_t seconds, nanoseconds;
        Examine(entry, &state, &seconds, &nanoseconds);
        m_lock.Enter("FileWatcherProc2");
        // A file that cannot be examined keeps its time; that it is gone still counts.
        if (state.stamp.exists)
            entry->modTime = state.stamp.modSeconds;
        entry->state = state;
        entry->takenSeconds = seconds;
        entry->takenNanoseconds = nanoseconds;
        entry->scanned = true;
    }
    m_lock.Leave();
    return !StopRequested();
}

void FileUpdateWatcher::Examine(const WatchEntry* entry, FileState* state, int64_t* seconds,
                                int64_t* nanoseconds)
{
    GetWallTime(seconds, nanoseconds);
    state->stamp = GetFileStamp(entry->path);
    if (!state->stamp.exists)
        return;
    const FileState& last = entry->state;
    bool moved = !entry->scanned || !SameFileVersion(last.stamp, state->stamp) ||
                 !SameChangeTime(last.stamp, state->stamp);
    bool racy = StampIsRacy(last.stamp, entry->takenSeconds, entry->takenNanoseconds);
    if (!moved && !racy) {
        state->hash = last.hash;
        state->hashKnown = last.hashKnown;
        return;
    }
    state->hashKnown = HashFile(entry->path, &state->hash);
}

void FileUpdateWatcher::ApplyRemovals()
{
    m_lock.Enter("FileWatcherProc3");
    while (!m_stop && m_pendingRemovals.Size() > 0) {
        char* path = m_pendingRemovals.GetData(0);
        for (int i = 0; i < m_watched.Size(); ++i) {
            WatchEntry* entry = m_watched.GetData(i);
            if (strcmp(entry->path, path) != 0)
                continue;
            if (--entry->watchCount == 0) {
                m_watched.RemoveData(i);
                free(entry->path);
                delete entry;
            }
            break;
        }
        m_pendingRemovals.RemoveData(0);
        free(path);
    }
    m_lock.Leave();
}
