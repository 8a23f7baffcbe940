#pragma once
// The background thread that notices when watched files change on disk: about
// once a second it reads the modification time of every watched path. The GUI
// thread adds and ends watches and asks for times; one lock guards the lists.
#include "core/LinkedList.h"
#include "platform/FileHelpers.h"
#include "platform/NamedLock.h"

#include <atomic>

class FileUpdateWatcher {
public:
    FileUpdateWatcher() = default;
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
    };

    static void ThreadProc(void* watcher);
    void Run();
    // Reads every watched file's time; false when a stop was asked for.
    bool Scan();
    // Outside the lock: the file's new state, hashed when its stamp moved or may
    // hide a rewrite. Only this thread writes entries, so reading `entry` is safe.
    void Examine(const WatchEntry* entry, FileState* state, int64_t* seconds, int64_t* nanoseconds);
    void ApplyRemovals();
    bool StopRequested();
    // Under the lock: the entry of the path, or null.
    WatchEntry* Find(const char* path);
    void EmptyLists();

    LinkedList<WatchEntry*> m_watched;
    NamedLock m_lock;
    LinkedList<char*> m_pendingRemovals;
    double m_lastScan = 0;
    // Set by Stop; the thread clears it as its last act.
    std::atomic<bool> m_stop{false};
    bool m_running = false;
    // The process whose thread it is; a forked child (a death test) must not
    // wait for a thread it does not have.
    int m_threadProcess = 0;
};

// The program's one watcher; its thread is started by the main function.
extern FileUpdateWatcher g_fileUpdateWatcher;
