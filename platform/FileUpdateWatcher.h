#pragma once
// The background thread that notices when watched files change on disk. The
// system tells it which names in the files' folders changed, and it reads the
// state of just those files at once; files whose folder cannot be watched are
// read about once a second, and every file again in a slow sweep. The GUI
// thread adds and ends watches and asks for times; one lock guards the lists,
// and a table by path makes each question cost the same however many files
// are watched. When it sees a file change, the thread wakes the main loop.
#include "core/LinkedList.h"
#include "platform/FileHelpers.h"
#include "platform/NamedLock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class SystemDirectoryEvents;

class FileUpdateWatcher {
public:
    // Files in folders that report their changes are still all read this often.
    static constexpr double kSweepSeconds = 30.0;

    FileUpdateWatcher();
    // Stops the thread first, so that it never outlives the lists.
    ~FileUpdateWatcher();
    FileUpdateWatcher(const FileUpdateWatcher&) = delete;
    FileUpdateWatcher& operator=(const FileUpdateWatcher&) = delete;

    // Starts the watcher thread; does nothing while it runs.
    void Initialise();
    // Stops the thread (waiting until it has acknowledged), then ends every watch.
    // In a forked child it only forgets the parent's thread.
    void Stop();
    bool IsRunning() const;

    // Watches the path, or counts one more watcher of it.
    void StartWatch(const char* path);
    // Queues the end of one watch of the path (the thread applies it within
    // about 10 ms); false when the path is not watched.
    bool EndWatch(const char* path);
    // The time of the last scan; 0 when the path is not watched or not yet scanned.
    FileTime GetModTime(const char* path);

    // What the last scan saw of a file: its stamp (exists false for a file that
    // is gone) and, while the file may have been rewritten without its times
    // moving or after they moved, the hash of its bytes.
    struct FileState {
        FileStamp stamp;
        uint64_t hash = 0;
        bool hashKnown = false;
    };
    // False when the path is not watched or has not been scanned yet.
    bool GetState(const char* path, FileState* state);
    // Counts the scans that found a watched file changed (or saw it for the
    // first time); each such scan also wakes the main loop.
    uint64_t ChangeCount() const { return m_changes.load(); }
    // Hands over the paths that scans found changed (or saw for the first time)
    // since the last call, in the order found. True when more changed than the
    // watcher keeps: the caller should then look at every file it has.
    bool TakeChangedPaths(std::vector<std::string>* paths);
    // How many times a file's state was read from the file system.
    uint64_t ReadCount() const { return m_reads.load(); }

private:
    struct WatchEntry {
        char* path = nullptr;
        FileTime modTime = 0;
        int watchCount = 0;
        bool scanned = false;
        FileState state;
        // When the stamp was taken, to tell whether it is racy.
        int64_t takenSeconds = 0;
        int64_t takenNanoseconds = 0;
        std::string directory;
        // The folder reports changes; a change was reported since the last read.
        bool notified = false;
        bool dirty = false;  // listed in m_dirtyEntries
    };
    struct DirectoryWatch {
        int watch = -1;
        int users = 0;
    };

    static void ThreadProc(void* watcher);
    void Run();
    // Reads the state of every watched file (all), or of those reported changed
    // and, when `poll`, of those whose folder reports nothing; false when a stop
    // was asked for.
    bool Scan(bool all, bool poll);
    // Waits for reported changes, a wake or `seconds`, and marks the files changed.
    void WaitForChanges(double seconds);
    // Under the lock: the entry's folder is watched (or tried), and one user less.
    void WatchDirectory(WatchEntry* entry);
    void UnwatchDirectory(WatchEntry* entry);
    // Outside the lock: the file's new state, hashed when its stamp moved or may
    // hide a rewrite. Only this thread writes entries, so reading `entry` is safe.
    void Examine(const WatchEntry* entry, FileState* state, int64_t* seconds, int64_t* nanoseconds);
    void ApplyRemovals();
    // Under the lock: the file is to be read at the next scan.
    void MarkDirty(WatchEntry* entry);
    // Under the lock: a scan found the file changed.
    void NoteChangedPath(const char* path);
    bool StopRequested();
    // Sleeps at most `seconds`, or until a removal is queued or a stop asked for.
    void WaitForWork(double seconds);
    void WakeThread();
    // Under the lock: the entry of the path, or null.
    WatchEntry* Find(const char* path);
    void EmptyLists();

    LinkedList<WatchEntry*> m_watched;
    std::unordered_map<std::string, WatchEntry*> m_byPath;
    NamedLock m_lock;
    LinkedList<char*> m_pendingRemovals;
    double m_lastScan = 0;
    // Set by Stop; the thread clears it as its last act.
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_changes{0};
    std::atomic<uint64_t> m_reads{0};
    // Changed paths not yet taken (under m_lock); beyond kMaxChangedPaths they
    // are dropped and m_changedOverflow tells the taker to look at everything.
    static constexpr size_t kMaxChangedPaths = 16384;
    std::vector<std::string> m_changedPaths;
    // Entries to read at the next scan, each once (under m_lock).
    std::vector<WatchEntry*> m_dirtyEntries;
    bool m_changedOverflow = false;
    std::unique_ptr<SystemDirectoryEvents> m_events;
    std::unordered_map<std::string, DirectoryWatch> m_directories;
    std::unordered_map<int, std::string> m_directoryOfWatch;
    double m_lastSweep = 0;
    // Entries whose folder reports nothing, counted at the last scan.
    int m_polled = 0;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_wakeRequested = false;
    bool m_running = false;
    // The process whose thread it is; a forked child (a death test) must not
    // wait for a thread it does not have.
    int m_threadProcess = 0;
};

// The program's one watcher; its thread is started by the main function.
extern FileUpdateWatcher g_fileUpdateWatcher;
