#pragma once
// One running instance per user: the first instance listens on a Unix-domain
// socket; a later start with files hands each one over to it and ends with its
// answer. A message is the marker 1234567 and the byte count of the data, both
// 32-bit little-endian, then the data: the zero-terminated path followed by the
// line, the column and the flags, each 32-bit little-endian.

constexpr unsigned kHandOverMarker = 1234567;
// Longest path accepted, terminator included.
constexpr int kMaxHandOverPathBytes = 4096;
// Line, column and flags after the path.
constexpr int kHandOverPlaceBytes = 12;
// Most data bytes of one message.
constexpr int kMaxHandOverBytes = kMaxHandOverPathBytes + kHandOverPlaceBytes;
constexpr int kHandOverHeaderBytes = 8;
// Largest line or column a message carries.
constexpr int kMaxHandOverPosition = 999999999;
// The caller waits until the document is closed.
constexpr unsigned kHandOverWait = 1;

// One file handed over: line and column count from 1, 0 when not given.
struct HandOverFile {
    const char* path = nullptr;
    int line = 0;
    int column = 0;
    bool wait = false;
};

// Writes the whole message for the file into out; answers its size, or 0 when
// the path is too long for a message or for `size`, or a position is out of range.
int EncodeHandOver(const HandOverFile& file, char* out, int size);
// Reads a complete, well-formed message: right marker, a byte count that
// matches the data, a path of 1 to kMaxHandOverPathBytes bytes with its one
// zero at its end, line and column of 0 to kMaxHandOverPosition, no unknown
// flag. The path points into the message. False for anything else.
bool ParseHandOver(const char* message, int count, HandOverFile* file);

enum class HandOver {
    // The running instance took the path; its answer is in *answer.
    Done,
    // No instance listens (a stale socket is removed): this process goes on as the instance.
    NoInstance,
    // An instance is there but did not answer in time: this process must not
    // start a second one.
    Failed,
};

// Hands the file to a running instance. For a file to wait for, the open
// connection is put in *waitConnection (it must be given then): wait on it with
// WaitForHandOverAnswer.
HandOver HandOverToRunningInstance(const HandOverFile& file, int* answer, int* waitConnection = nullptr);
// True when an instance listens; removes nothing, so that it can be asked
// while another process is starting to listen.
bool InstanceListening();
// The answer on a waiting connection when the file was not opened (its load
// failed or was cancelled); 0 when its document was closed.
constexpr int kHandOverNotOpened = 1;

// Blocks until the instance answers on a waiting connection (its document was
// closed) or the connection ends (the instance went), then closes it. Answers
// the instance's answer, 0 when it went without one.
int WaitForHandOverAnswer(int connection);
// The instance's end of a waiting connection: answers and closes it.
void FinishHandOverWait(int connection, int answer = 0);

// What the window does with a message from a later start.
class HandOverTarget {
public:
    virtual ~HandOverTarget() = default;
    // Opens the file there; with file.wait, `waitConnection` is the caller's
    // connection, to be finished when the document is closed.
    virtual void OpenHandedOver(const HandOverFile& file, int waitConnection) = 0;
    // Called once a frame: finishes the waits whose documents were closed.
    virtual void AdvanceWaits() = 0;
};

struct HandOverState;

// The running instance's end. A thread of its own accepts the connections,
// so that hand-overs are taken while the main thread is busy or shows a modal
// box: each connection has kHandOverDeadlineMs in all to send its message and
// is read beside the others, so that no client can hold up another one or the
// window. A well-formed message is queued and answered 0 at once; anything else
// is closed unanswered. The main thread takes the queued messages in order.
// The connection of a caller that waits stays open and goes with its message.
class SingleInstanceListener {
public:
    SingleInstanceListener() = default;
    ~SingleInstanceListener();
    SingleInstanceListener(const SingleInstanceListener&) = delete;
    SingleInstanceListener& operator=(const SingleInstanceListener&) = delete;

    // Starts listening; false when another instance already listens.
    bool Listen();
    // Takes the oldest waiting message, if any: true with the message in buffer
    // (its byte count in *count) and the caller's open connection in
    // *waitConnection when it waits (else -1).
    bool Receive(char* buffer, int size, int* count, int* waitConnection);
    void Stop();
    bool IsListening() const { return m_state != nullptr; }

private:
    HandOverState* m_state = nullptr;  // shared with the threads, which free it
    char m_path[4200] = {};
};

constexpr int kHandOverDeadlineMs = 2000;
