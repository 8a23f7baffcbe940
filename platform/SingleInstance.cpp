#include "platform/SingleInstance.h"

#include "platform/system/SystemInstanceSocket.h"

#include <cstdint>
#include <cstring>

namespace {

const int kReadTimeoutMs = 2000;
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

bool HandOverToRunningInstance(const char* path, int* answer)
{
    char socketPath[4200];
    if (!SystemInstanceSocketPath(socketPath, sizeof(socketPath)))
        return false;
    char message[kHandOverHeaderBytes + kMaxHandOverBytes];
    int size = EncodeHandOver(path, message, sizeof(message));
    if (size == 0)
        return false;
    int fd = SystemInstanceConnect(socketPath);
    if (fd < 0)
        return false;
    char reply[4];
    bool done = SystemSocketWrite(fd, message, size) && SystemSocketRead(fd, reply, 4, kAnswerTimeoutMs);
    SystemSocketClose(fd);
    if (done)
        *answer = static_cast<int>(GetU32(reply));
    return done;
}

SingleInstanceListener::~SingleInstanceListener()
{
    Stop();
}

bool SingleInstanceListener::Listen()
{
    Stop();
    if (!SystemInstanceSocketPath(m_path, sizeof(m_path)))
        return false;
    m_listener = SystemInstanceListen(m_path);
    return m_listener >= 0;
}

bool SingleInstanceListener::Receive(char* buffer, int size, int* count)
{
    if (m_listener < 0 || size < kHandOverHeaderBytes + kMaxHandOverBytes)
        return false;
    for (;;) {
        m_peer = SystemInstanceAccept(m_listener);
        if (m_peer < 0)
            return false;
        // A peer that sends too little, too slowly or too much is dropped.
        if (SystemSocketRead(m_peer, buffer, kHandOverHeaderBytes, kReadTimeoutMs)) {
            uint32_t length = GetU32(buffer + 4);
            if (GetU32(buffer) == kHandOverMarker && length >= 1 &&
                length <= static_cast<uint32_t>(kMaxHandOverBytes) &&
                SystemSocketRead(m_peer, buffer + kHandOverHeaderBytes, static_cast<int>(length),
                                 kReadTimeoutMs)) {
                *count = kHandOverHeaderBytes + static_cast<int>(length);
                return true;
            }
        }
        SystemSocketClose(m_peer);
        m_peer = -1;
    }
}

void SingleInstanceListener::Reply(int answer)
{
    if (m_peer < 0)
        return;
    char reply[4];
    PutU32(reply, static_cast<uint32_t>(answer));
    SystemSocketWrite(m_peer, reply, 4);
    SystemSocketClose(m_peer);
    m_peer = -1;
}

void SingleInstanceListener::Stop()
{
    if (m_peer >= 0) {
        SystemSocketClose(m_peer);
        m_peer = -1;
    }
    if (m_listener >= 0) {
        SystemSocketClose(m_listener);
        SystemInstanceUnlink(m_path);
        m_listener = -1;
    }
}
