/*
 * Provides the Unix-domain socket through which one instance finds another: a per-user path, a
 * listener that takes over stale socket files, same-user accepts, and timed reads and writes.
 * SystemInstanceListen records the device and inode of the file it bound, and SystemInstanceUnlink
 * removes the path only while it is still that file.
 */
#include "platform/system/SystemInstanceSocket.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace {

const char kSocketName[] = "vellix.sock";
// Device and inode of the socket file this process bound, to remove only our own.
dev_t g_boundDevice = 0;
ino_t g_boundInode = 0;

bool FillAddress(const char* path, sockaddr_un* address)
{
    memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    // The path and its terminating null must fit in sun_path; a longer path fails instead of being
    // cut.
    if (strlen(path) >= sizeof(address->sun_path))
        return false;
    strcpy(address->sun_path, path);
    return true;
}

// A private directory: ours, a real directory (not a link) and closed to others.
bool PrivateDirectory(const char* path)
{
    // An existing entry is accepted here and then checked with lstat, so a symbolic link or a
    // directory of another owner at the path is refused.
    if (mkdir(path, 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    if (lstat(path, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    return (info.st_mode & 077) == 0;
}

bool IsSocketFile(const char* path)
{
    struct stat info;
    return lstat(path, &info) == 0 && S_ISSOCK(info.st_mode);
}

int ConnectOnce(const char* path, int* error)
{
    sockaddr_un address;
    if (!FillAddress(path, &address)) {
        *error = ENAMETOOLONG;
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        *error = errno;
        close(fd);
        return -1;
    }
    *error = 0;
    return fd;
}

}  // namespace

bool SystemInstanceSocketPath(char* out, int size)
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        snprintf(out, size, "%s/%s", runtime, kSocketName);
        return true;
    }
    char directory[64];
    snprintf(directory, sizeof(directory), "/tmp/vellix-%u", static_cast<unsigned>(getuid()));
    if (!PrivateDirectory(directory))
        return false;
    snprintf(out, size, "%s/%s", directory, kSocketName);
    return true;
}

int SystemInstanceConnect(const char* path)
{
    int error = 0;
    int fd = ConnectOnce(path, &error);
    // Only a refused connect on a path that lstat shows is a socket removes it; a regular file or
    // a missing path is left alone.
    if (fd < 0 && error == ECONNREFUSED && IsSocketFile(path))
        unlink(path);
    return fd;
}

bool SystemInstanceListening(const char* path)
{
    int error = 0;
    int fd = ConnectOnce(path, &error);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

int SystemInstanceListen(const char* path)
{
    sockaddr_un address;
    if (!FillAddress(path, &address))
        return -1;
    // Non-blocking, so SystemInstanceAccept returns -1 instead of waiting when no peer is queued.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // With umask 077 while binding, the socket file is created for its owner only; the previous
    // mask returns after both binds.
    mode_t previous = umask(077);
    int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    // An address in use is probed: a live listener keeps it and this call fails, while a refused
    // connect on a socket file marks it stale, so it is removed and bound again.
    if (bound != 0 && errno == EADDRINUSE) {
        int error = 0;
        int other = ConnectOnce(path, &error);
        if (other >= 0) {
            close(other);  // a live instance owns the socket
        } else if (error == ECONNREFUSED && IsSocketFile(path)) {
            unlink(path);
            bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        }
    }
    umask(previous);
    if (bound != 0 || listen(fd, 8) != 0) {
        close(fd);
        return -1;
    }
    struct stat info;
    if (lstat(path, &info) == 0) {
        g_boundDevice = info.st_dev;
        g_boundInode = info.st_ino;
    }
    return fd;
}

int SystemInstanceAccept(int listener)
{
    if (listener < 0)
        return -1;
    // Peers of another user are closed and the next queued connection is tried; the loop ends at
    // the first failed accept, such as when none is waiting.
    for (;;) {
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return -1;
        ucred peer;
        socklen_t length = sizeof(peer);
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid())
            return fd;
        close(fd);
    }
}

bool SystemSocketWrite(int fd, const void* bytes, int count)
{
    const char* at = static_cast<const char*>(bytes);
    while (count > 0) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising
        // SIGPIPE; a return of 0 also counts as failure.
        ssize_t written = send(fd, at, count, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        count -= static_cast<int>(written);
    }
    return true;
}

bool SystemSocketWaitReadable(int fd, int timeoutMs)
{
    pollfd waiting{fd, POLLIN, 0};
    int ready;
    do
        ready = poll(&waiting, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

bool SystemSocketRead(int fd, void* bytes, int count, int timeoutMs)
{
    char* at = static_cast<char*>(bytes);
    // One deadline for the whole read: a peer that trickles bytes cannot stretch it.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Milliseconds on the monotonic clock: with 500 ms allowed and 200 ms spent waiting for the
    // first bytes, each later poll gets only the 300 ms left.
    long long deadline = now.tv_sec * 1000LL + now.tv_nsec / 1000000 + timeoutMs;
    while (count > 0) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        long long left = deadline - (now.tv_sec * 1000LL + now.tv_nsec / 1000000);
        if (left <= 0)
            return false;
        pollfd waiting{fd, POLLIN, 0};
        int ready = poll(&waiting, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        // MSG_DONTWAIT keeps recv from blocking when poll reported readiness but nothing is there;
        // EAGAIN then goes back to poll. A return of 0 means the peer closed.
        ssize_t got = recv(fd, at, count, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return false;
        at += got;
        count -= static_cast<int>(got);
    }
    return true;
}

void SystemSocketClose(int fd)
{
    if (fd >= 0)
        close(fd);
}

void SystemSocketShutdown(int fd)
{
    if (fd >= 0)
        shutdown(fd, SHUT_RDWR);
}

void SystemInstanceUnlink(const char* path)
{
    struct stat info;
    // Device and inode must both match, so a socket file that another instance put at the path
    // stays. The record is cleared either way, so a second call removes nothing.
    if (g_boundInode != 0 && lstat(path, &info) == 0 && info.st_dev == g_boundDevice &&
        info.st_ino == g_boundInode)
        unlink(path);
    g_boundInode = 0;
}
