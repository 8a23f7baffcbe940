// The single-instance hand-over: the message format, and real sockets between a
// listener and a sender thread in a runtime folder of the test's own.
#include "TestSupport.h"

#include "platform/SingleInstance.h"
#include "platform/system/SystemInstanceSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Message(uint32_t marker, uint32_t length, const std::string& data)
{
    std::string bytes;
    for (uint32_t value : {marker, length})
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes + data;
}

struct ParseCase {
    const char* name;
    std::string message;
    const char* path;  // null: refused
};

class ParseHandOverTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseHandOverTest, AcceptsOnlyWellFormedMessages)
{
    const std::string& message = GetParam().message;
    const char* path = ParseHandOver(message.data(), static_cast<int>(message.size()));
    if (GetParam().path)
        EXPECT_STREQ(path, GetParam().path);
    else
        EXPECT_EQ(path, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ParseHandOverTest,
    testing::Values(
        ParseCase{"Good", Message(1234567, 11, std::string("/tmp/a.txt\0", 11)), "/tmp/a.txt"},
        ParseCase{"EmptyPath", Message(1234567, 1, std::string("\0", 1)), ""},
        ParseCase{"WrongMarker", Message(1234568, 11, std::string("/tmp/a.txt\0", 11)), nullptr},
        ParseCase{"NoTerminator", Message(1234567, 10, "/tmp/a.txt"), nullptr},
        ParseCase{"ZeroInside", Message(1234567, 11, std::string("/tmp\0a.txt\0", 11)), nullptr},
        ParseCase{"LengthTooShort", Message(1234567, 5, std::string("/tmp/a.txt\0", 11)), nullptr},
        ParseCase{"LengthTooLong", Message(1234567, 20, std::string("/tmp/a.txt\0", 11)), nullptr},
        ParseCase{"LengthZero", Message(1234567, 0, ""), nullptr},
        ParseCase{"LengthHuge", Message(1234567, 0xFFFFFFFF, std::string("x\0", 2)), nullptr},
        ParseCase{"HeaderCut", std::string("\x87\xD6\x12", 3), nullptr}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(EncodeHandOverTest, RoundTripsAndRefusesOverlongPaths)
{
    char buffer[kHandOverHeaderBytes + kMaxHandOverBytes];
    int size = EncodeHandOver("/home/me/notes.txt", buffer, sizeof(buffer));
    EXPECT_EQ(size, kHandOverHeaderBytes + 19);
    EXPECT_STREQ(ParseHandOver(buffer, size), "/home/me/notes.txt");
    std::string overlong(kMaxHandOverBytes, 'x');
    EXPECT_EQ(EncodeHandOver(overlong.c_str(), buffer, sizeof(buffer)), 0);
}

class HandOverTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* previous = getenv("XDG_RUNTIME_DIR");
        m_previousRuntime = previous ? previous : "";
        setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
    }
    void TearDown() override { setenv("XDG_RUNTIME_DIR", m_previousRuntime.c_str(), 1); }

    std::string SocketPath() const { return m_runtime.File("vellix.sock"); }

    // Waits (about `tries` milliseconds at most) for one queued message on the listener.
    std::string ReceiveOne(SingleInstanceListener& listener, int tries = 5000)
    {
        char buffer[kHandOverHeaderBytes + kMaxHandOverBytes];
        int count = 0;
        for (int i = 0; i < tries; ++i) {
            if (listener.Receive(buffer, sizeof(buffer), &count)) {
                const char* path = ParseHandOver(buffer, count);
                return path ? path : "(malformed)";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return "(nothing)";
    }

    TempDir m_runtime;
    std::string m_previousRuntime;
};

// The listener answers from its own thread: the hand-over is done while the
// main thread takes nothing (as when it shows a modal box), and the path waits.
TEST_F(HandOverTest, APathIsAnsweredAtOnceAndQueuedForTheMainThread)
{
    SingleInstanceListener listener;
    ASSERT_TRUE(listener.Listen());
    EXPECT_TRUE(PathExists(SocketPath()));

    int answer = -1;
    EXPECT_EQ(HandOverToRunningInstance("/work/file with blank.txt", &answer), HandOver::Done);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(HandOverToRunningInstance("/work/second.txt", &answer), HandOver::Done);
    EXPECT_EQ(ReceiveOne(listener), "/work/file with blank.txt");
    EXPECT_EQ(ReceiveOne(listener), "/work/second.txt");

    listener.Stop();
    EXPECT_FALSE(PathExists(SocketPath()));
    EXPECT_EQ(HandOverToRunningInstance("/work/late.txt", &answer), HandOver::NoInstance);
}

// Connections are read side by side: idle ones do not hold up a hand-over, and
// each has one deadline in all, so a client that trickles bytes is cut off.
TEST_F(HandOverTest, IdleAndTricklingClientsHoldUpNoOne)
{
    SingleInstanceListener listener;
    ASSERT_TRUE(listener.Listen());
    std::vector<int> idle;
    for (int i = 0; i < 4; ++i)
        idle.push_back(SystemInstanceConnect(SocketPath().c_str()));
    int answer = -1;
    EXPECT_EQ(HandOverToRunningInstance("/tmp/wanted.txt", &answer), HandOver::Done);
    EXPECT_EQ(ReceiveOne(listener), "/tmp/wanted.txt");
    for (int fd : idle) {
        EXPECT_FALSE(SystemSocketWaitReadable(fd, 0)) << "an idle client was dropped before the hand-over";
        SystemSocketClose(fd);
    }

    int trickle = SystemInstanceConnect(SocketPath().c_str());
    ASSERT_GE(trickle, 0);
    std::string message = Message(1234567, 6, std::string("/tmp/\0", 6));
    bool closed = false;
    for (size_t sent = 0; sent < message.size() && !closed; ++sent) {
        if (!SystemSocketWrite(trickle, message.data() + sent, 1))
            closed = true;
        else if (SystemSocketWaitReadable(trickle, kHandOverDeadlineMs / 3))
            closed = true;  // the end of the connection, without an answer
    }
    char reply[4];
    EXPECT_TRUE(closed);
    EXPECT_FALSE(SystemSocketRead(trickle, reply, 4, 100));
    SystemSocketClose(trickle);
    EXPECT_EQ(ReceiveOne(listener, 100), "(nothing)");
}

TEST_F(HandOverTest, ASecondListenerDoesNotTakeOverALiveOne)
{
    SingleInstanceListener first, second;
    ASSERT_TRUE(first.Listen());
    EXPECT_FALSE(second.Listen());
    second.Stop();
    EXPECT_TRUE(PathExists(SocketPath()));  // the live instance keeps its socket
}

TEST_F(HandOverTest, WithoutAnInstanceNothingIsHandedOverAndAStaleSocketGoes)
{
    int answer = -1;
    EXPECT_EQ(HandOverToRunningInstance("/tmp/x", &answer), HandOver::NoInstance);

    // A socket left behind by a process that ended without removing it.
    int stale = SystemInstanceListen(SocketPath().c_str());
    ASSERT_GE(stale, 0);
    SystemSocketClose(stale);
    ASSERT_TRUE(PathExists(SocketPath()));
    EXPECT_EQ(HandOverToRunningInstance("/tmp/x", &answer), HandOver::NoInstance);
    EXPECT_FALSE(PathExists(SocketPath()));

    stale = SystemInstanceListen(SocketPath().c_str());
    SystemSocketClose(stale);
    SingleInstanceListener listener;
    EXPECT_TRUE(listener.Listen());  // takes the stale socket over
}

TEST_F(HandOverTest, AForeignMessageIsDroppedAndTheNextOneStillArrives)
{
    SingleInstanceListener listener;
    ASSERT_TRUE(listener.Listen());
    int fd = SystemInstanceConnect(SocketPath().c_str());
    ASSERT_GE(fd, 0);
    std::string garbage = Message(42, 3, "ab");
    ASSERT_TRUE(SystemSocketWrite(fd, garbage.data(), static_cast<int>(garbage.size())));
    char buffer[kHandOverHeaderBytes + kMaxHandOverBytes];
    int count = 0;
    EXPECT_FALSE(listener.Receive(buffer, sizeof(buffer), &count));
    char reply[4];
    EXPECT_FALSE(SystemSocketRead(fd, reply, 4, 1000));  // closed without an answer
    SystemSocketClose(fd);

    int answer = -1;
    EXPECT_EQ(HandOverToRunningInstance("/tmp/next.txt", &answer), HandOver::Done);
    EXPECT_EQ(ReceiveOne(listener), "/tmp/next.txt");
    EXPECT_EQ(answer, 0);
}

TEST_F(HandOverTest, AMessageWithoutTerminatorIsClosedUnansweredAndNeverQueued)
{
    SingleInstanceListener listener;
    ASSERT_TRUE(listener.Listen());
    int fd = SystemInstanceConnect(SocketPath().c_str());
    ASSERT_GE(fd, 0);
    std::string message = Message(1234567, 4, "abcd");
    ASSERT_TRUE(SystemSocketWrite(fd, message.data(), static_cast<int>(message.size())));
    char reply[4];
    EXPECT_FALSE(SystemSocketRead(fd, reply, 4, 1000));
    SystemSocketClose(fd);
    EXPECT_EQ(ReceiveOne(listener, 100), "(nothing)");
}

TEST_F(HandOverTest, TheSocketGoesToATmpFolderOfModeOwnerOnlyWithoutARuntimeDir)
{
    unsetenv("XDG_RUNTIME_DIR");
    char path[4200];
    ASSERT_TRUE(SystemInstanceSocketPath(path, sizeof(path)));
    std::string socket(path);
    ASSERT_EQ(socket.rfind("/tmp/vellix-", 0), 0u) << socket;
    std::string expectedDir = socket.substr(0, socket.size() - strlen("/vellix.sock"));
    EXPECT_EQ(socket.substr(expectedDir.size()), "/vellix.sock");
    EXPECT_TRUE(std::filesystem::is_directory(expectedDir));
    auto perms = std::filesystem::status(expectedDir).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

}  // namespace
