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

enum class HandOver {
    // The running instance took the path; its answer is in *answer.
    Done,
    // No instance listens (a stale socket is removed): this process goes on as the instance.
    NoInstance,
    // An instance is there but did not answer in time: this process must not
    // start a second one.
    Failed,
};

// Hands the path to a running instance.
HandOver HandOverToRunningInstance(const char* path, int* answer);

struct HandOverState;

// The running instance's end. A thread of its own accepts the connections,
// so that hand-overs are taken while the main thread is busy or shows a modal
// box: each connection has kHandOverDeadlineMs in all to send its message and
// is read beside the others, so that no client can hold up another one or the
// window. A well-formed message is queued and answered 0 at once; anything else
// is closed unanswered. The main thread takes the queued messages in order.
class SingleInstanceListener {
public:
    SingleInstanceListener() = default;
    ~SingleInstanceListener();
    SingleInstanceListener(const SingleInstanceListener&) = delete;
    SingleInstanceListener& operator=(const SingleInstanceListener&) = delete;

    // Starts listening; false when another instance already listens.
    bool Listen();
    // Takes the oldest waiting message, if any: true with the message in buffer
    // (its byte count in *count).
    bool Receive(char* buffer, int size, int* count);
    void Stop();
    bool IsListening() const { return m_state != nullptr; }

private:
    HandOverState* m_state = nullptr;  // shared with the threads, which free it
    char m_path[4200] = {};
};

constexpr int kHandOverDeadlineMs = 2000;
