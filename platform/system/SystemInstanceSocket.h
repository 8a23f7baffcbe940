#pragma once
// Unix-domain stream sockets for the single-instance hand-over, in the system layer.
// File descriptors are plain ints; -1 means none.

// The socket path: $XDG_RUNTIME_DIR/vellix.sock, or /tmp/vellix-<uid>/vellix.sock in a
// directory of mode 0700 that this user owns (created when missing). False when
// neither is usable.
bool SystemInstanceSocketPath(char* out, int size);

// Connects to a listening instance. A socket file nobody listens on is stale and
// is removed. -1 when no instance listens.
int SystemInstanceConnect(const char* path);

// True when an instance listens there; unlike SystemInstanceConnect it removes
// nothing (a socket just bound but not yet listening also refuses).
bool SystemInstanceListening(const char* path);

// Listens on the path, taking over a stale socket file; -1 when another
// instance already listens there or the socket cannot be made.
int SystemInstanceListen(const char* path);

// Accepts one waiting connection without blocking; only a peer of the same user
// is accepted (others are closed at once). -1 when none is waiting.
int SystemInstanceAccept(int listener);

// Waits at most `timeoutMs` until the socket has something to read (for a
// listener: a connection to accept); false when the time ran out.
bool SystemSocketWaitReadable(int fd, int timeoutMs);
// Writes all bytes; false on failure.
bool SystemSocketWrite(int fd, const void* bytes, int count);
// Reads exactly `count` bytes, waiting at most `timeoutMs` in all; false when
// the peer closes early or is too slow.
bool SystemSocketRead(int fd, void* bytes, int count, int timeoutMs);
void SystemSocketClose(int fd);
// Ends a listening socket's service without closing it: a thread waiting on it wakes.
void SystemSocketShutdown(int fd);
// Removes the socket file when it still is the one this process created.
void SystemInstanceUnlink(const char* path);
