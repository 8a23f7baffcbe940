#include "platform/SingleInstance.h"

#include "core/Clock.h"
#include "platform/NamedLock.h"
#include "platform/Thread.h"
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

int EncodeHandOver(const char* path, char* out, int size)
{
    size_t length = strlen(path) + 1;
    if (length > static_cast<size_t>(kMaxHandOverBytes) ||
        kHandOverHeaderBytes + length > static_cast<size_t>(size))
        return 0;
    PutU32(out, kHandOverMarker);
    PutU32(out + 4, static_cast<uint32_t>(length));
    memcpy(out + kHandOverHeaderBytes, path, length);
    return kHandOverHeaderBytes + static_cast<int>(length);
}

const char* ParseHandOver(const char* message, int count)
{
    if (count < kHandOverHeaderBytes + 1 || GetU32(message) != kHandOverMarker)
        return nullptr;
    uint32_t length = GetU32(message + 4);
    if (length < 1 || length > static_cast<uint32_t>(kMaxHandOverBytes) ||
        static_cast<int>(length) != count - kHandOverHeaderBytes)
        return nullptr;
    const char* path = message + kHandOverHeaderBytes;
    if (memchr(path, 0, length) != path + length - 1)
        return nullptr;
    return path;
}

HandOver HandOverToRunningInstance(const char* path, int* answer)
{
    char socketPath[4200];
    if (!SystemInstanceSocketPath(socketPath, sizeof(socketPath)))
        return HandOver::NoInstance;
    char message[kHandOverHeaderBytes + kMaxHandOverBytes];
    int size = EncodeHandOver(path, message, sizeof(message));
    if (size == 0)
        return HandOver::NoInstance;
    int fd = SystemInstanceConnect(socketPath);
    if (fd < 0)
        return HandOver::NoInstance;
    char reply[4];
    bool done = SystemSocketWrite(fd, message, size) && SystemSocketRead(fd, reply, 4, kAnswerTimeoutMs);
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

struct HandOverState {
    NamedLock lock;
    std::deque<std::string> messages;  // guarded by lock
    std::atomic<bool> stopping{false};
    std::atomic<int> readers{0};
    std::atomic<int> references{1};
    int listener = -1;
};

namespace {

const int kAcceptWaitMs = 100;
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
// message that is late, cut off or not a hand-over.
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
    int count = kHandOverHeaderBytes + static_cast<int>(length);
    return ParseHandOver(buffer, count) ? count : 0;
}

void ServeConnection(void* parameter)
{
    Connection* connection = static_cast<Connection*>(parameter);
    HandOverState* state = connection->state;
    char buffer[kHandOverHeaderBytes + kMaxHandOverBytes];
    int count = ReadMessage(connection->peer, buffer);
    if (count > 0 && !state->stopping) {
        state->lock.Enter("ServeConnection");
        state->messages.emplace_back(buffer, count);
        state->lock.Leave();
        char reply[4];
        PutU32(reply, 0);
        SystemSocketWrite(connection->peer, reply, 4);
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

bool SingleInstanceListener::Receive(char* buffer, int size, int* count)
{
    if (!m_state)
        return false;
    m_state->lock.Enter("SingleInstanceListener::Receive");
    bool found = !m_state->messages.empty() && static_cast<int>(m_state->messages.front().size()) <= size;
    if (found) {
        const std::string& message = m_state->messages.front();
        memcpy(buffer, message.data(), message.size());
        *count = static_cast<int>(message.size());
        m_state->messages.pop_front();
    }
    m_state->lock.Leave();
    return found;
}

void SingleInstanceListener::Stop()
{
    if (!m_state)
        return;
    // The accepting thread closes the listener within kAcceptWaitMs; the file
    // goes now, so that no later start connects to an instance that is ending.
    SystemInstanceUnlink(m_path);
    m_state->stopping = true;
    Release(m_state);
    m_state = nullptr;
}
