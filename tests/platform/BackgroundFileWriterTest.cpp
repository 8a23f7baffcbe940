// The writer thread: the latest content wins, everything handed over is on
// disk after Flush and after the writer goes, a failed write keeps the old
// file and is reported, and a program killed during a write leaves the old
// file or the new one, never a mix.
#include "platform/BackgroundFileWriter.h"

#include "TestSupport.h"
#include "platform/FileHelpers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A write function that records what it was asked to write, writes it with
// the safe writer, and can hold the first write until it is let go.
class HeldWriter {
public:
    BackgroundFileWriter::WriteFunction Function()
    {
        return [this](const char* path, const char* bytes, size_t length, int* errorCode) {
            std::unique_lock<std::mutex> hold(m_mutex);
            m_contents.emplace_back(bytes, length);
            m_started.notify_all();
            m_release.wait(hold, [&] { return m_released; });
            return WriteFileSafely(path, bytes, length, errorCode);
        };
    }
    void WaitForFirstWrite()
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_started.wait(hold, [&] { return !m_contents.empty(); });
    }
    void Release()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_released = true;
        m_release.notify_all();
    }
    std::vector<std::string> Contents()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_contents;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_started;
    std::condition_variable m_release;
    bool m_released = false;
    std::vector<std::string> m_contents;
};

TEST(BackgroundFileWriter, ContentsHandedOverDuringAWriteAreCoalescedToTheLatest)
{
    TempDir dir;
    std::string list = dir.File("list.txt");
    std::string other = dir.File("other.txt");
    HeldWriter held;
    BackgroundFileWriter writer(held.Function());
    writer.Post(list, "first");
    held.WaitForFirstWrite();
    writer.Post(list, "second");
    writer.Post(other, "other");
    writer.Post(list, "third");
    writer.Post(list, "latest");
    held.Release();
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(held.Contents(), (std::vector<std::string>{"first", "latest", "other"}));
    EXPECT_EQ(ReadFile(list), "latest");
    EXPECT_EQ(ReadFile(other), "other");
    EXPECT_EQ(writer.WritesDone(), 3);
    std::string path;
    int error = 0;
    EXPECT_FALSE(writer.TakeFailure(&path, &error));
}

TEST(BackgroundFileWriter, WhatIsWaitingIsWrittenWhenTheWriterGoes)
{
    TempDir dir;
    std::string list = dir.File("list.txt");
    WriteFile(list, "old");
    {
        BackgroundFileWriter writer;
        for (int i = 0; i < 50; ++i)
            writer.Post(list, "content " + std::to_string(i));
    }
    EXPECT_EQ(ReadFile(list), "content 49");
}

TEST(BackgroundFileWriter, AFailedWriteKeepsTheOldFileAndIsReported)
{
    TempDir dir;
    std::string list = dir.File("list.txt");
    WriteFile(list, "old bytes");
    // Files may not grow beyond 4 KB for a moment: the new content cannot be
    // written (the system refuses with EFBIG instead of a signal).
    struct rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    BackgroundFileWriter writer;
    writer.Post(list, std::string(100000, 'n'));
    bool written = writer.Flush();
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(list), "old bytes");
    std::string path;
    int error = 0;
    ASSERT_TRUE(writer.TakeFailure(&path, &error));
    EXPECT_EQ(path, list);
    EXPECT_EQ(error, EFBIG);
    EXPECT_FALSE(writer.TakeFailure(&path, &error));
    // The next write that goes through clears the failure.
    writer.Post(list, "new");
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(ReadFile(list), "new");
}

// A child hands a large content over and is killed soon after, at several
// moments of the write: the file holds the old or the new bytes.
TEST(BackgroundFileWriter, AProgramKilledDuringTheWriteLeavesTheOldOrTheNewFile)
{
    TempDir dir;
    std::string list = dir.File("list.txt");
    const std::string old = "old list\n";
    const std::string fresh(8 << 20, 'x');
    for (int delay : {0, 100, 500, 2000, 8000, 30000}) {
        WriteFile(list, old);
        pid_t child = fork();
        if (child == 0) {
            BackgroundFileWriter* writer = new BackgroundFileWriter;  // never deleted: killed
            writer->Post(list, fresh);
            usleep(static_cast<useconds_t>(delay));
            raise(SIGKILL);
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        std::string now = ReadFile(list);
        EXPECT_TRUE(now == old || now == fresh) << "after " << delay << " us: " << now.size() << " bytes";
    }
}

}  // namespace
