#include "platform/SingleInstance.h"

#include "core/Clock.h"
#include "platform/NamedLock.h"
#include "platform/Thread.h"
#include "platform/system/SystemEventWake.h"
#include "platform/system/SystemInstanceSocket.h"

#include <atomic>
#include <deque>
#include <string>

#include <cstdint>
#include <cstring>

namespace {

const int kAnswerTimeoutMs = 30000;

void PutU32(char* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetU32(const char* bytes)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace

int EncodeHandOver(const HandOverFile& file, char* out, int size)
{
    if (!file.path || file.line < 0 || file.line > kMaxHandOverPosition || file.column < 0 ||
        file.column > kMaxHandOverPosition)
        return 0;
    size_t pathBytes = strlen(file.path) + 1;
    if (pathBytes > static_cast<size_t>(kMaxHandOverPathBytes))
        return 0;
    size_t length = pathBytes + kHandOverPlaceBytes;
    if (kHandOverHeaderBytes + length > static_cast<size_t>(size))
        return 0;
    PutU32(out, kHandOverMarker);
    PutU32(out + 4, static_cast<uint32_t>(length));
    char* data = out + kHandOverHeaderBytes;
    memcpy(data, file.path, pathBytes);
    PutU32(data + pathBytes, static_cast<uint32_t>(file.line));
    PutU32(data + pathBytes + 4, static_cast<uint32_t>(file.column));
    PutU32(data + pathBytes + 8, file.wait ? kHandOverWait : 0);
    return kHandOverHeaderBytes + static_cast<int>(length);
}

bool ParseHandOver(const char* message, int count, HandOverFile* file)
{
    if (count < kHandOverHeaderBytes + 1 + kHandOverPlaceBytes || GetU32(message) != kHandOverMarker)
        return false;
    uint32_t length = GetU32(message + 4);
    if (length > static_cast<uint32_t>(kMaxHandOverBytes) ||
        static_cast<int>(length) != count - kHandOverHeaderBytes)
        return false;
    const char* path = message + kHandOverHeaderBytes;
    int pathBytes = static_cast<int>(length) - kHandOverPlaceBytes;
    if (memchr(path, 0, pathBytes) != path + pathBytes - 1)
        return false;
    uint32_t line = GetU32(path + pathBytes);
    uint32_t column = GetU32(path + pathBytes + 4);
    uint32_t flags = GetU32(path + pathBytes + 8);
    if (line > static_cast<uint32_t>(kMaxHandOverPosition) ||
        column > static_cast<uint32_t>(kMaxHandOverPosition) || (flags & ~kHandOverWait) != 0)
        return false;
    file->path = path;
    file->line = static_cast<int>(line);
    file->column = static_cast<int>(column);
    file->wait = (flags & kHandOverWait) != 0;
    return true;
}

HandOver HandOverToRunningInstance(const HandOverFile& file, int* answer, int* waitConnection)
{
    char socketPath[4200];
    if (!SystemInstanceSocketPath(socketPath, sizeof(socketPath)))
        return HandOver::NoInstance;
    char message[kHandOverHeaderBytes + kMaxHandOverBytes];
    int size = EncodeHandOver(file, message, sizeof(message));
    if (size == 0)
        return HandOver::NoInstance;
    int fd = SystemInstanceConnect(socketPath);
    if (fd < 0)
        return HandOver::NoInstance;
    char reply[4];
    bool done = SystemSocketWrite(fd, message, size) && SystemSocketRead(fd, reply, 4, kAnswerTimeoutMs);
    if (done && file.wait && waitConnection)
        *waitConnection = fd;
    else
        SystemSocketClose(fd);
    if (done) {
        *answer = static_cast<int>(GetU32(reply));
        return HandOver::Done;
    }
    // No answer: when the instance has gone meanwhile, this process takes its place.
    int again = SystemInstanceConnect(socketPath);
    if (again < 0)
        return HandOver::NoInstance;
    SystemSocketClose(again);
    return HandOver::Failed;
}

bool InstanceListening()
{
    char socketPath[4200];
    return SystemInstanceSocketPath(socketPath, sizeof(socketPath)) && SystemInstanceListening(socketPath);
}

int WaitForHandOverAnswer(int connection)
{
    // Any byte, or the end of the connection, means the wait is over.
    SystemSocketWaitReadable(connection, -1);
    char reply[4];
    int answer =
        SystemSocketRead(connection, reply, 4, kAnswerTimeoutMs) ? static_cast<int>(GetU32(reply)) : 0;
    SystemSocketClose(connection);
    return answer;
}

namespace {

// Callers waiting for their documents, over all listeners. Beyond this many a
// waiting caller is answered at once, so that open connections stay bounded.
const int kMaxWaitConnections = 64;
std::atomic<int> g_waitConnections{0};

// A waiting caller keeps its connection while there is room; past the bound
// it is answered at once like any other.
bool TakeWaitSlot()
{
    if (++g_waitConnections <= kMaxWaitConnections)
        return true;
    --g_waitConnections;
    return false;
}

}  // namespace

void FinishHandOverWait(int connection, int answer)
{
    if (connection < 0)
        return;
    char reply[4];
    PutU32(reply, static_cast<uint32_t>(answer));
    SystemSocketWrite(connection, reply, 4);
    SystemSocketClose(connection);
    --g_waitConnections;
}

struct QueuedHandOver {
    std::string message;
    int waitConnection;
};

struct HandOverState {
    ~HandOverState()
    {
        // Messages never taken: their waiting callers are let go.
        for (const QueuedHandOver& queued : messages)
            FinishHandOverWait(queued.waitConnection);
    }
    NamedLock lock;
    std::deque<QueuedHandOver> messages;  // guarded by lock
    std::atomic<bool> stopping{false};
    std::atomic<int> readers{0};
    std::atomic<int> references{1};
    int listener = -1;
};

namespace {

// How often the accepting thread looks at the stop flag without being woken:
// Stop shuts the listener down, which wakes it at once, so this is only a
// safety net, and rare because each look wakes the idle program.
const int kAcceptWaitMs = 60000;
const int kMaxReaders = 16;

HandOverState* Share(HandOverState* state)
{
    ++state->references;
    return state;
}

void Release(HandOverState* state)
{
    if (--state->references == 0)
        delete state;
}

struct Connection {
    HandOverState* state;
    int peer;
};

// Reads one message within the deadline; answers its byte count, 0 for a
// message that is late, cut off or not a hand-over (its data is checked by the caller).
int ReadMessage(int peer, char* buffer)
{
    double start = GetHighResTime();
    if (!SystemSocketRead(peer, buffer, kHandOverHeaderBytes, kHandOverDeadlineMs))
        return 0;
    uint32_t length = GetU32(buffer + 4);
    if (GetU32(buffer) != kHandOverMarker || length < 1 || length > static_cast<uint32_t>(kMaxHandOverBytes))
        return 0;
    int left = kHandOverDeadlineMs - static_cast<int>((GetHighResTime() - start) * 1000.0);
    if (left <= 0 || !SystemSocketRead(peer, buffer + kHandOverHeaderBytes, static_cast<int>(length), left))
        return 0;
    return kHandOverHeaderBytes + static_cast<int>(length);
}

void ServeConnection(void* parameter)
{
    Connection* connection = static_cast<Connection*>(parameter);
    HandOverState* state = connection->state;
    char buffer[kHandOverHeaderBytes + kMaxHandOverBytes];
    int count = ReadMessage(connection->peer, buffer);
    HandOverFile file;
    if (count > 0 && !state->stopping && ParseHandOver(buffer, count, &file)) {
        bool keep = file.wait && TakeWaitSlot();
        char reply[4];
        PutU32(reply, 0);
        // The answer goes first: once queued, the main thread may finish the wait.
        if (!SystemSocketWrite(connection->peer, reply, 4) && keep) {
            --g_waitConnections;
            keep = false;
        }
        state->lock.Enter("ServeConnection");
        state->messages.push_back(QueuedHandOver{std::string(buffer, count), keep ? connection->peer : -1});
        state->lock.Leave();
        SystemWakeEventLoop();  // the main loop takes it in its next frame
        if (keep)
            connection->peer = -1;  // the main thread owns it now
    }
    SystemSocketClose(connection->peer);
    --state->readers;
    Release(state);
    delete connection;
}

void AcceptConnections(void* parameter)
{
    HandOverState* state = static_cast<HandOverState*>(parameter);
    while (!state->stopping) {
        if (!SystemSocketWaitReadable(state->listener, kAcceptWaitMs))
            continue;
        int peer;
        while (!state->stopping && (peer = SystemInstanceAccept(state->listener)) >= 0) {
            // Beyond this many unfinished connections the newest are turned away.
            Connection* connection = new Connection{Share(state), peer};
            ++state->readers;
            if (state->readers > kMaxReaders || !StartThread(ServeConnection, connection)) {
                SystemSocketClose(peer);
                --state->readers;
                Release(state);
                delete connection;
            }
        }
    }
    SystemSocketClose(state->listener);
    Release(state);
}

}  // namespace

SingleInstanceListener::~SingleInstanceListener()
{
    Stop();
}

bool SingleInstanceListener::Listen()
{
    Stop();
    if (!SystemInstanceSocketPath(m_path, sizeof(m_path)))
        return false;
    int listener = SystemInstanceListen(m_path);
    if (listener < 0)
        return false;
    m_state = new HandOverState;
    m_state->listener = listener;
    if (!StartThread(AcceptConnections, Share(m_state))) {
        Release(m_state);
        SystemSocketClose(listener);
        SystemInstanceUnlink(m_path);
        Release(m_state);
        m_state = nullptr;
        return false;
    }
    return true;
}

bool SingleInstanceListener::Receive(char* buffer, int size, int* count, int* waitConnection)
{
    if (!m_state)
        return false;
    m_state->lock.Enter("SingleInstanceListener::Receive");
    bool found =
        !m_state->messages.empty() && static_cast<int>(m_state->messages.front().message.size()) <= size;
    if (found) {
        const QueuedHandOver& queued = m_state->messages.front();
        memcpy(buffer, queued.message.data(), queued.message.size());
        *count = static_cast<int>(queued.message.size());
        *waitConnection = queued.waitConnection;
        m_state->messages.pop_front();
    }
    m_state->lock.Leave();
    return found;
}

void SingleInstanceListener::Stop()
{
    if (!m_state)
        return;
    // The accepting thread wakes on the shut-down listener and closes it; the
    // file goes now, so that no later start connects to an instance that is ending.
    SystemInstanceUnlink(m_path);
    m_state->stopping = true;
    SystemSocketShutdown(m_state->listener);
    Release(m_state);
    m_state = nullptr;
}
