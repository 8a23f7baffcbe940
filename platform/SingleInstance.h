#pragma once
// One running instance per user: the first instance listens on a Unix-domain
// socket; a later start with a file hands the path over to it and ends with its
// answer. A message is the marker 1234567 and the byte count (path + terminator),
// both 32-bit little-endian, then the zero-terminated path.

constexpr unsigned kHandOverMarker = 1234567;
// Longest path accepted, terminator included.
constexpr int kMaxHandOverBytes = 4096;
constexpr int kHandOverHeaderBytes = 8;

// Writes the whole message for `path` into out; answers its size, or 0 when the
// path is too long for a message or for `size`.
int EncodeHandOver(const char* path, char* out, int size);
// The path of a complete, well-formed message: right marker, a byte count of 1 to
// kMaxHandOverBytes that matches the data, and exactly one zero, at the end.
// Null for anything else.
const char* ParseHandOver(const char* message, int count);

// Hands the path to a running instance. True with that instance's answer when it
// took the path; false when none listens (a stale socket is removed) or the
// hand-over broke off, in which case this process goes on as the instance.
bool HandOverToRunningInstance(const char* path, int* answer);

// The running instance's end.
class SingleInstanceListener {
public:
    SingleInstanceListener() = default;
    ~SingleInstanceListener();
    SingleInstanceListener(const SingleInstanceListener&) = delete;
    SingleInstanceListener& operator=(const SingleInstanceListener&) = delete;

    // Starts listening; false when another instance already listens.
    bool Listen();
    // Reads one waiting message, if any. Answers true with the message in buffer
    // (its byte count in *count) when one arrived; the caller handles it and
    // answers with Reply. Malformed or foreign messages are dropped here.
    bool Receive(char* buffer, int size, int* count);
    void Reply(int answer);
    void Stop();
    bool IsListening() const { return m_listener >= 0; }

private:
    int m_listener = -1;
    int m_peer = -1;
    char m_path[4200] = {};
};
