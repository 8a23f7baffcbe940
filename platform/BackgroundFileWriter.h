#pragma once
// Writes files on a thread of its own, so that the frame loop never waits for
// the disk. Every write goes through the program's one safe writer: a file
// holds either its old or its new bytes, never a mix, also when the program is
// killed during the write. Contents handed over for a path whose write has not
// begun replace the earlier ones: only the latest is written. What is still
// waiting is written before the writer goes away.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class BackgroundFileWriter {
public:
    // How one file is written; false with the errno in *errorCode on failure.
    using WriteFunction =
        std::function<bool(const char* path, const char* bytes, size_t length, int* errorCode)>;

    // Writes with WriteFileSafely.
    BackgroundFileWriter();
    explicit BackgroundFileWriter(WriteFunction write);
    // Writes what is waiting, then ends the thread.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // Hands over the whole new content of the file; returns at once. The
    // thread starts with the first file handed over.
    void Post(const std::string& path, std::string content);
    // Waits until everything handed over so far has been written or has
    // failed. True when the last write of every path succeeded.
    bool Flush();
    // A write that failed since the last call: its path and errno. Failures
    // are kept in order; true while there was one to take.
    bool TakeFailure(std::string* path, int* errorCode);
    // Files written so far (each write counts once, successful or not).
    long long WritesDone();

private:
    struct Pending {
        std::string path;
        std::string content;
    };
    struct Failure {
        std::string path;
        int errorCode;
    };
    void Run();

    WriteFunction m_write;
    std::mutex m_mutex;
    std::condition_variable m_wake;  // work arrived, or the writer is stopping
    std::condition_variable m_idle;  // a batch of writes ended
    std::vector<Pending> m_pending;  // one entry per path, in the order first handed over
    std::vector<Failure> m_failures;
    std::vector<std::string> m_failedPaths;  // paths whose latest write failed
    bool m_writing = false;
    bool m_stopping = false;
    long long m_writes = 0;
    std::thread m_thread;
};
