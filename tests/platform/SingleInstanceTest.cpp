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

// Little-endian: 0x01020304 becomes the bytes 04 03 02 01.
std::string U32(uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A message is the four-byte marker, the four-byte data length and the data.
std::string Message(uint32_t marker, uint32_t length, const std::string& data)
{
    return U32(marker) + U32(length) + data;
}

// The data of a message: path with its zero, then line, column and flags.
std::string Data(const std::string& path, uint32_t line = 0, uint32_t column = 0, uint32_t flags = 0)
{
    // With the 10-byte path "/tmp/a.txt" the data is 10 + 1 + 12 = 23 bytes, the length the
    // hand-made messages below are measured against.
    return path + std::string(1, '\0') + U32(line) + U32(column) + U32(flags);
}

// Wraps data in the marker the parser accepts and its true length.
std::string Good(const std::string& data)
{
    return Message(1234567, static_cast<uint32_t>(data.size()), data);
}

// The raw message and the fields it should parse to, or a null path when it must be refused; the
// defaults fit a path alone.
struct ParseCase {
    const char* name;
    std::string message;
    const char* path;  // null: refused
    int line = 0;
    int column = 0;
    bool wait = false;
};

class ParseHandOverTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseHandOverTest, AcceptsOnlyWellFormedMessages)
{
    const ParseCase& expected = GetParam();
    const std::string& message = expected.message;
    HandOverFile file;
    bool parsed = ParseHandOver(message.data(), static_cast<int>(message.size()), &file);
    if (!expected.path) {
        EXPECT_FALSE(parsed);
        return;
    }
    ASSERT_TRUE(parsed);
    EXPECT_STREQ(file.path, expected.path);
    EXPECT_EQ(file.line, expected.line);
    EXPECT_EQ(file.column, expected.column);
    EXPECT_EQ(file.wait, expected.wait);
}

const std::string kPath = "/tmp/a.txt";
// The longest accepted path is one byte shorter than kMaxHandOverPathBytes; one byte more is
// refused.
const std::string kLongest(kMaxHandOverPathBytes - 1, 'p');

// Accepted: lines and columns up to 999999999, flag 1 as wait, an empty path. Refused: 1000000000,
// a column of 0xFFFFFFFF read as negative, flag 2, a wrong marker, a length other than the data's
// size, a header shorter than its two four-byte fields, and data not made of a path, its zero and
// exactly twelve place bytes. With a zero inside the path, "/tmp" ends there and the 18 bytes left
// are not twelve.
INSTANTIATE_TEST_SUITE_P(
    Messages, ParseHandOverTest,
    testing::Values(
        ParseCase{"PathOnly", Good(Data(kPath)), "/tmp/a.txt"},
        ParseCase{"LineAndColumn", Good(Data(kPath, 3, 7)), "/tmp/a.txt", 3, 7},
        ParseCase{"Waits", Good(Data(kPath, 12, 0, 1)), "/tmp/a.txt", 12, 0, true},
        ParseCase{"LargestLine", Good(Data(kPath, 999999999, 999999999)), "/tmp/a.txt", 999999999, 999999999},
        ParseCase{"LongestPath", Good(Data(kLongest)), kLongest.c_str()},
        ParseCase{"EmptyPath", Good(Data("")), ""},
        ParseCase{"PathTooLong", Good(Data(kLongest + "p")), nullptr},
        ParseCase{"LineTooLarge", Good(Data(kPath, 1000000000)), nullptr},
        ParseCase{"NegativeColumn", Good(Data(kPath, 1, 0xFFFFFFFF)), nullptr},
        ParseCase{"UnknownFlag", Good(Data(kPath, 0, 0, 2)), nullptr},
        ParseCase{"WrongMarker", Message(1234568, 23, Data(kPath)), nullptr},
        ParseCase{"NoTerminator", Good(kPath + U32(1) + U32(2) + U32(0)), nullptr},
        ParseCase{"ZeroInside", Good(Data(std::string("/tmp\0a.txt", 10))), nullptr},
        ParseCase{"PlaceCut", Good(kPath + std::string(1, '\0') + U32(3)), nullptr},
        ParseCase{"PathOnlyWithoutPlace", Message(1234567, 11, std::string("/tmp/a.txt\0", 11)), nullptr},
        ParseCase{"LengthTooShort", Message(1234567, 5, Data(kPath)), nullptr},
        ParseCase{"LengthTooLong", Message(1234567, 40, Data(kPath)), nullptr},
        ParseCase{"LengthZero", Message(1234567, 0, ""), nullptr},
        ParseCase{"LengthHuge", Message(1234567, 0xFFFFFFFF, Data("x")), nullptr},
        ParseCase{"HeaderCut", std::string("\x87\xD6\x12", 3), nullptr}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(EncodeHandOverTest, RoundTripsAndRefusesWhatCannotBeSent)
{
    // Room for the largest message: the header plus the largest data.
    char buffer[kHandOverHeaderBytes + kMaxHandOverBytes];
    HandOverFile file;
    file.path = "/home/me/notes.txt";
    file.line = 42;
    file.column = 5;
    file.wait = true;
    int size = EncodeHandOver(file, buffer, sizeof(buffer));
    // Encoding gives exactly the bytes Good and Data build by hand, so the test helpers and the
    // encoder share one format.
    EXPECT_EQ(std::string(buffer, size), Good(Data("/home/me/notes.txt", 42, 5, 1)));
    HandOverFile back;
    ASSERT_TRUE(ParseHandOver(buffer, size, &back));
    EXPECT_STREQ(back.path, file.path);
    EXPECT_EQ(back.line, 42);
    EXPECT_EQ(back.column, 5);
    EXPECT_TRUE(back.wait);

    // One byte short of the message makes encoding answer 0 rather than cut the message.
    EXPECT_EQ(EncodeHandOver(file, buffer, size - 1), 0);  // no room
    std::string overlong(kMaxHandOverPathBytes, 'x');
    file.path = overlong.c_str();
    // A path of kMaxHandOverPathBytes bytes is one too long, as in parsing.
    EXPECT_EQ(EncodeHandOver(file, buffer, sizeof(buffer)), 0);
    file.path = "/x";
    file.line = -1;
    EXPECT_EQ(EncodeHandOver(file, buffer, sizeof(buffer)), 0);
    file.line = 1;
    // Negative lines and positions above kMaxHandOverPosition cannot be sent and give 0.
    file.column = kMaxHandOverPosition + 1;
    EXPECT_EQ(EncodeHandOver(file, buffer, sizeof(buffer)), 0);
}

HandOverFile FileAt(const char* path, int line = 0, bool wait = false)
{
    HandOverFile file;
    file.path = path;
    file.line = line;
    file.wait = wait;
    return file;
}

class HandOverTest : public testing::Test {
protected:
    // Points XDG_RUNTIME_DIR at the test's own folder, so the listener's socket is made there and
    // no other instance is met; TearDown puts the saved value back.
    void SetUp() override
    {
        const char* previous = getenv("XDG_RUNTIME_DIR");
        m_previousRuntime = previous ? previous : "";
        setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
    }
    void TearDown() override { setenv("XDG_RUNTIME_DIR", m_previousRuntime.c_str(), 1); }

    // The socket path the listener is expected to use inside that runtime folder.
    std::string SocketPath() const { return m_runtime.File("vellix.sock"); }

    // Waits (about `tries` milliseconds at most) for one queued message on the listener.
    std::string ReceiveOne(SingleInstanceListener& listener, int tries = 5000)
    {
        char buffer[kHandOverHeaderBytes + kMaxHandOverBytes];
        int count = 0;
        // Polls once a millisecond. "(malformed)" and "(nothing)" are not paths any test sends, so
        // the comparisons show which way it failed.
        for (int i = 0; i < tries; ++i) {
            int waitConnection = -1;
            if (listener.Receive(buffer, sizeof(buffer), &count, &waitConnection)) {
                HandOverFile file;
                // Recorded before parsing, so a malformed message still reports its waiting
                // connection.
                m_lastWait = waitConnection;
                if (!ParseHandOver(buffer, count, &file))
                    return "(malformed)";
                m_lastLine = file.line;
                return file.path;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return "(nothing)";
    }

    TempDir m_runtime;
    std::string m_previousRuntime;
    int m_lastWait = -1;  // the waiting connection of the message ReceiveOne took
    // Line of the last message ReceiveOne parsed.
    int m_lastLine = 0;
};

// The listener answers from its own thread: the hand-over is done while the
// main thread takes nothing (as when it shows a modal box), and the path waits.
TEST_F(HandOverTest, APathIsAnsweredAtOnceAndQueuedForTheMainThread)
{
    SingleInstanceListener listener;
    ASSERT_TRUE(listener.Listen());
    EXPECT_TRUE(PathExists(SocketPath()));

    int answer = -1;
    // Both hand-overs are answered with 0 before the main thread receives anything; the messages
    // then come out in sending order.
    EXPECT_EQ(HandOverToRunningInstance(FileAt("/work/file with blank.txt"), &answer), HandOver::Done);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(HandOverToRunningInstance(FileAt("/work/second.txt"), &answer), HandOver::Done);
    EXPECT_EQ(ReceiveOne(listener), "/work/file with blank.txt");
    EXPECT_EQ(ReceiveOne(listener), "/work/second.txt");

    // Stop removes the socket file, so a later sender finds no instance.
    listener.Stop();
    EXPECT_FALSE(PathExists(SocketPath()));
    EXPECT_EQ(HandOverToRunningInstance(FileAt("/work/late.txt"), &answer), HandOver::NoInstance);
}

// Connections are read side by side: idle ones do not hold up a hand-over, and
// each has one deadline in all, so a client that trickles bytes is cut off.
TEST_F(HandOverTest, IdleAndTricklingClientsHoldUpNoOne)
{
    SingleInstanceListener listener;
    ASSERT_TRUE(listener.Listen());
    std::vector<int> idle;
    // Four connections that never send anything.
    for (int i = 0; i < 4; ++i)
        idle.push_back(SystemInstanceConnect(SocketPath().c_str()));
    int answer = -1;
    EXPECT_EQ(HandOverToRunningInstance(FileAt("/tmp/wanted.txt"), &answer), HandOver::Done);
    EXPECT_EQ(ReceiveOne(listener), "/tmp/wanted.txt");
    for (int fd : idle) {
        // Not readable means the listener has neither closed nor answered them.
        EXPECT_FALSE(SystemSocketWaitReadable(fd, 0)) << "an idle client was dropped before the hand-over";
        SystemSocketClose(fd);
    }

    int trickle = SystemInstanceConnect(SocketPath().c_str());
    ASSERT_GE(trickle, 0);
    std::string message = Good(Data("/tmp/"));
    bool closed = false;
    // Sends one byte at a time and waits up to a third of the deadline after each. The 26-byte
    // message (8 header and 18 data bytes) would take about 26 thirds of the deadline, so the
    // listener closes the connection first, and the wait sees that as readable.
    for (size_t sent = 0; sent < message.size() && !closed; ++sent) {
        if (!SystemSocketWrite(trickle, message.data() + sent, 1))
            closed = true;
        else if (SystemSocketWaitReadable(trickle, kHandOverDeadlineMs / 3))
            closed = true;  // the end of the connection, without an answer
    }
    char reply[4];
    EXPECT_TRUE(closed);
    // The closed connection gives no reply bytes, and within about 100 ms nothing reaches the
    // queue.
    EXPECT_FALSE(SystemSocketRead(trickle, reply, 4, 100));
    SystemSocketClose(trickle);
    EXPECT_EQ(ReceiveOne(listener, 100), "(nothing)");
}

// A caller that waits keeps its connection after the first answer; the main
// thread gets it with the message and lets the caller go when it finishes it.
TEST_F(HandOverTest, AWaitingCallerIsLetGoWhenTheInstanceFinishesItsWait)
{
    SingleInstanceListener listener;
    ASSERT_TRUE(listener.Listen());
    int answer = -1;
    int waitConnection = -1;
    // With wait set the caller gets back an open connection along with the answer.
    ASSERT_EQ(HandOverToRunningInstance(FileAt("/tmp/wait.txt", 9, true), &answer, &waitConnection),
              HandOver::Done);
    EXPECT_EQ(answer, 0);
    ASSERT_GE(waitConnection, 0);
    EXPECT_EQ(ReceiveOne(listener), "/tmp/wait.txt");
    EXPECT_EQ(m_lastLine, 9);
    ASSERT_GE(m_lastWait, 0);
    EXPECT_FALSE(SystemSocketWaitReadable(waitConnection, 0))
        << "the caller was let go before its document closed";

    // FinishHandOverWait on the listener's side releases the caller, whose end then becomes
    // readable within the ten-second limit.
    FinishHandOverWait(m_lastWait);
    ASSERT_TRUE(SystemSocketWaitReadable(waitConnection, 10000));
    WaitForHandOverAnswer(waitConnection);

    // A caller that does not wait leaves no connection behind.
    waitConnection = -1;
    ASSERT_EQ(HandOverToRunningInstance(FileAt("/tmp/plain.txt", 2), &answer, &waitConnection),
              HandOver::Done);
    // Reset to -1 first, so the check shows the call left it unset.
    EXPECT_EQ(waitConnection, -1);
    EXPECT_EQ(ReceiveOne(listener), "/tmp/plain.txt");
    EXPECT_EQ(m_lastWait, -1);
}

// An instance that ends before taking a waiting caller's message lets it go too.
TEST_F(HandOverTest, AWaitingCallerIsLetGoWhenTheInstanceStops)
{
    SingleInstanceListener listener;
    ASSERT_TRUE(listener.Listen());
    int answer = -1;
    int waitConnection = -1;
    ASSERT_EQ(HandOverToRunningInstance(FileAt("/tmp/wait.txt", 0, true), &answer, &waitConnection),
              HandOver::Done);
    ASSERT_GE(waitConnection, 0);
    // Stop releases a waiting caller whose message the main thread never took.
    listener.Stop();
    EXPECT_TRUE(SystemSocketWaitReadable(waitConnection, 10000));
    WaitForHandOverAnswer(waitConnection);
}

TEST_F(HandOverTest, ASecondListenerDoesNotTakeOverALiveOne)
{
    SingleInstanceListener first, second;
    ASSERT_TRUE(first.Listen());
    // The first listener still answers, so the second refuses to listen; its Stop must leave the
    // first one's socket in place.
    EXPECT_FALSE(second.Listen());
    second.Stop();
    EXPECT_TRUE(PathExists(SocketPath()));  // the live instance keeps its socket
}

TEST_F(HandOverTest, WithoutAnInstanceNothingIsHandedOverAndAStaleSocketGoes)
{
    int answer = -1;
    EXPECT_EQ(HandOverToRunningInstance(FileAt("/tmp/x"), &answer), HandOver::NoInstance);

    // A socket left behind by a process that ended without removing it.
    int stale = SystemInstanceListen(SocketPath().c_str());
    // Listening then closing leaves the socket file with no one answering it.
    ASSERT_GE(stale, 0);
    SystemSocketClose(stale);
    ASSERT_TRUE(PathExists(SocketPath()));
    // A sender that gets no answer removes the stale file.
    EXPECT_EQ(HandOverToRunningInstance(FileAt("/tmp/x"), &answer), HandOver::NoInstance);
    EXPECT_FALSE(PathExists(SocketPath()));

    // A second stale socket, this time left for a new listener to take.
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
    // The marker is not the one the parser accepts, so the message is dropped: Receive gives
    // nothing and the connection closes without the four reply bytes.
    std::string garbage = Message(42, 3, "ab");
    ASSERT_TRUE(SystemSocketWrite(fd, garbage.data(), static_cast<int>(garbage.size())));
    char buffer[kHandOverHeaderBytes + kMaxHandOverBytes];
    int count = 0;
    int waitConnection = -1;
    EXPECT_FALSE(listener.Receive(buffer, sizeof(buffer), &count, &waitConnection));
    char reply[4];
    EXPECT_FALSE(SystemSocketRead(fd, reply, 4, 1000));  // closed without an answer
    SystemSocketClose(fd);

    int answer = -1;
    // The listener still serves the next sender afterwards.
    EXPECT_EQ(HandOverToRunningInstance(FileAt("/tmp/next.txt"), &answer), HandOver::Done);
    EXPECT_EQ(ReceiveOne(listener), "/tmp/next.txt");
    EXPECT_EQ(answer, 0);
}

TEST_F(HandOverTest, AMessageWithoutTerminatorIsClosedUnansweredAndNeverQueued)
{
    SingleInstanceListener listener;
    ASSERT_TRUE(listener.Listen());
    int fd = SystemInstanceConnect(SocketPath().c_str());
    ASSERT_GE(fd, 0);
    // Sixteen data bytes: four path bytes and twelve zero bytes. The listener closes the
    // connection with no reply within a second and queues nothing.
    std::string message = Good("abcd" + U32(0) + U32(0) + U32(0));
    ASSERT_TRUE(SystemSocketWrite(fd, message.data(), static_cast<int>(message.size())));
    char reply[4];
    EXPECT_FALSE(SystemSocketRead(fd, reply, 4, 1000));
    SystemSocketClose(fd);
    EXPECT_EQ(ReceiveOne(listener, 100), "(nothing)");
}

TEST_F(HandOverTest, TheSocketGoesToATmpFolderOfModeOwnerOnlyWithoutARuntimeDir)
{
    // TearDown sets the variable again after this test.
    unsetenv("XDG_RUNTIME_DIR");
    char path[4200];
    ASSERT_TRUE(SystemInstanceSocketPath(path, sizeof(path)));
    std::string socket(path);
    // The path must begin with the fixed "/tmp/" folder prefix and end in the socket's file name.
    ASSERT_EQ(socket.rfind("/tmp/vellix-", 0), 0u) << socket;
    std::string expectedDir = socket.substr(0, socket.size() - strlen("/vellix.sock"));
    EXPECT_EQ(socket.substr(expectedDir.size()), "/vellix.sock");
    EXPECT_TRUE(std::filesystem::is_directory(expectedDir));
    // Group and others get no permission bits, so only the owner can reach the socket inside.
    auto perms = std::filesystem::status(expectedDir).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

}  // namespace
