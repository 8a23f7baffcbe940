#include "platform/FileUpdateWatcher.h"

#include "TestSupport.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
// Polls until the condition holds; the deadline is far beyond the watcher's
// one-second scan, so a slow machine does not fail the test.
bool WaitFor(const std::function<bool()>& condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        SleepMilliseconds(10);
    }
    return condition();
}

// Gives the file a modification time of its own, whole seconds apart from any other.
FileTime SetModTime(const std::string& path, FileTime seconds)
{
    auto when = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(seconds)));
    std::filesystem::last_write_time(path, when);
    return GetFileModTime(path.c_str());
}

class FileUpdateWatcherTest : public testing::Test {
protected:
    TempDir m_temp;
    FileUpdateWatcher m_watcher;

    std::string MakeFile(const char* name, FileTime modTime)
    {
        std::string path = m_temp.File(name);
        WriteFile(path, name);
        SetModTime(path, modTime);
        return path;
    }
};
}

TEST_F(FileUpdateWatcherTest, TimeIsZeroUntilTheNextScan)
{
    std::string path = MakeFile("watched.txt", 1700000000);
    m_watcher.StartWatch(path.c_str());
    // The thread is not running yet, so no scan can have happened.
    EXPECT_EQ(m_watcher.GetModTime(path.c_str()), 0);
    m_watcher.Initialise();
    EXPECT_TRUE(WaitFor([&] { return m_watcher.GetModTime(path.c_str()) == 1700000000; }));
}

TEST_F(FileUpdateWatcherTest, ChangeByAnotherWriterIsPickedUp)
{
    std::string path = MakeFile("shared.txt", 1700000000);
    m_watcher.Initialise();
    m_watcher.StartWatch(path.c_str());
    ASSERT_TRUE(WaitFor([&] { return m_watcher.GetModTime(path.c_str()) == 1700000000; }));

    std::thread writer([&] {
        WriteFile(path, "rewritten by another program");
        SetModTime(path, 1700000100);
    });
    writer.join();
    EXPECT_TRUE(WaitFor([&] { return m_watcher.GetModTime(path.c_str()) == 1700000100; }));
}

TEST_F(FileUpdateWatcherTest, DeletedFileKeepsItsLastTime)
{
    std::string gone = MakeFile("gone.txt", 1700000000);
    std::string marker = MakeFile("marker.txt", 1700000000);
    m_watcher.Initialise();
    m_watcher.StartWatch(gone.c_str());
    m_watcher.StartWatch(marker.c_str());
    ASSERT_TRUE(WaitFor([&] { return m_watcher.GetModTime(marker.c_str()) == 1700000000; }));
    ASSERT_EQ(m_watcher.GetModTime(gone.c_str()), 1700000000);

    std::filesystem::remove(gone);
    SetModTime(marker, 1700000200);
    // The marker comes after the deleted file in every scan: once its new time
    // shows, the deleted file has been examined since it went.
    ASSERT_TRUE(WaitFor([&] { return m_watcher.GetModTime(marker.c_str()) == 1700000200; }));
    EXPECT_EQ(m_watcher.GetModTime(gone.c_str()), 1700000000);
}

TEST_F(FileUpdateWatcherTest, EachStartWatchNeedsItsOwnEndWatch)
{
    std::string path = MakeFile("twice.txt", 1700000000);
    std::string marker = MakeFile("marker.txt", 1700000000);
    m_watcher.Initialise();
    m_watcher.StartWatch(path.c_str());
    m_watcher.StartWatch(path.c_str());
    m_watcher.StartWatch(marker.c_str());
    ASSERT_TRUE(WaitFor([&] { return m_watcher.GetModTime(marker.c_str()) != 0; }));

    EXPECT_TRUE(m_watcher.EndWatch(path.c_str()));
    EXPECT_TRUE(m_watcher.EndWatch(marker.c_str()));
    // Removals are applied in order: once the marker is gone, so is one watch of the path.
    ASSERT_TRUE(WaitFor([&] { return m_watcher.GetModTime(marker.c_str()) == 0; }));
    EXPECT_EQ(m_watcher.GetModTime(path.c_str()), 1700000000);

    EXPECT_TRUE(m_watcher.EndWatch(path.c_str()));
    EXPECT_TRUE(WaitFor([&] { return m_watcher.GetModTime(path.c_str()) == 0; }));
    EXPECT_FALSE(m_watcher.EndWatch(path.c_str()));
}

TEST_F(FileUpdateWatcherTest, EndWatchOfAnUnknownPathIsFalse)
{
    std::string path = MakeFile("known.txt", 1700000000);
    m_watcher.StartWatch(path.c_str());
    EXPECT_FALSE(m_watcher.EndWatch(m_temp.File("unknown.txt").c_str()));
    // Paths are compared exactly, letter case included.
    EXPECT_FALSE(m_watcher.EndWatch(m_temp.File("KNOWN.txt").c_str()));
    EXPECT_TRUE(m_watcher.EndWatch(path.c_str()));
}

// The GUI thread keeps adding, ending and asking while the thread scans and
// removes; the counts must come out right (and ThreadSanitizer stays quiet).
TEST_F(FileUpdateWatcherTest, BusyGuiThreadAndScannerAgree)
{
    std::string paths[4];
    for (int i = 0; i < 4; ++i)
        paths[i] = MakeFile(("busy" + std::to_string(i)).c_str(), 1700000000 + i);
    m_watcher.Initialise();
    for (int round = 0; round < 200; ++round) {
        const std::string& path = paths[round % 4];
        m_watcher.StartWatch(path.c_str());
        m_watcher.GetModTime(path.c_str());
        if (round % 3 == 0)
            SleepMilliseconds(1);
        EXPECT_TRUE(m_watcher.EndWatch(path.c_str()));
    }
    m_watcher.StartWatch(paths[0].c_str());
    // EndWatch answers false once a path is no longer watched; a probe that
    // still finds it queues one more end, which only drops the watch sooner.
    EXPECT_TRUE(WaitFor([&] {
        for (int i = 1; i < 4; ++i)
            if (m_watcher.EndWatch(paths[i].c_str()))
                return false;
        return m_watcher.GetModTime(paths[0].c_str()) == 1700000000;
    }));
}

TEST(FileUpdateWatcher, StopEndsTheThreadAndInitialiseStartsAgain)
{
    TempDir temp;
    std::string path = temp.File("watched.txt");
    WriteFile(path, "x");
    FileTime modTime = SetModTime(path, 1700000000);
    FileUpdateWatcher& watcher = g_fileUpdateWatcher;

    for (int run = 0; run < 2; ++run) {
        watcher.Initialise();
        EXPECT_TRUE(watcher.IsRunning());
        watcher.StartWatch(path.c_str());
        EXPECT_TRUE(WaitFor([&] { return watcher.GetModTime(path.c_str()) == modTime; }));
        watcher.Stop();
        EXPECT_FALSE(watcher.IsRunning());
        // The lists are empty after the stop.
        EXPECT_EQ(watcher.GetModTime(path.c_str()), 0);
        EXPECT_FALSE(watcher.EndWatch(path.c_str()));
    }
}

// A forked child (a death test, or a helper process that exits normally) has
// no watcher thread: its exit must not wait for one.
TEST(FileUpdateWatcher, ForkedChildDoesNotWaitForTheParentsThread)
{
    testing::FLAGS_gtest_death_test_style = "fast";
    FileUpdateWatcher watcher;
    watcher.Initialise();
    EXPECT_EXIT(
        {
            watcher.Stop();
            exit(watcher.IsRunning() ? 1 : 7);
        },
        testing::ExitedWithCode(7), "");
    EXPECT_TRUE(watcher.IsRunning());
}

TEST(FileUpdateWatcher, StopWithoutAThreadEmptiesTheLists)
{
    FileUpdateWatcher watcher;
    watcher.StartWatch("/nowhere/file.txt");
    watcher.Stop();
    EXPECT_FALSE(watcher.EndWatch("/nowhere/file.txt"));
}

// The folder reports which file changed: only that one is read again, not
// every watched file once a second.
TEST_F(FileUpdateWatcherTest, AChangeReadsOnlyTheFileThatChanged)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 50; ++i) {
        paths.push_back(MakeFile(("many" + std::to_string(i) + ".txt").c_str(), 1700000000));
        m_watcher.StartWatch(paths.back().c_str());
    }
    m_watcher.Initialise();
    ASSERT_TRUE(WaitFor([&] { return m_watcher.GetModTime(paths.back().c_str()) == 1700000000; }));
    uint64_t changes = m_watcher.ChangeCount();
    // Every file was seen for the first time: each is named as changed.
    auto takeChanged = [&] {
        std::vector<std::string> taken;
        EXPECT_FALSE(m_watcher.TakeChangedPaths(&taken));
        std::sort(taken.begin(), taken.end());
        taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
        return taken;
    };
    std::vector<std::string> sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(takeChanged(), sorted);
    SleepMilliseconds(2500);  // two seconds in which a poll would have read every file twice
    SetModTime(paths[7], 1700000500);
    ASSERT_TRUE(WaitFor([&] { return m_watcher.GetModTime(paths[7].c_str()) == 1700000500; }));
    EXPECT_GT(m_watcher.ChangeCount(), changes);
    // The first scan read each file once; since then only the changed one (a few times at most).
    EXPECT_LE(m_watcher.ReadCount(), 50u + 5u);
    EXPECT_EQ(takeChanged(), std::vector<std::string>{paths[7]}) << "only the changed file is named";
}
