#include "platform/system/SystemSafeWrite.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const size_t kBufferSize = 1 << 20;

char* CopyString(const char* text, size_t length)
{
    char* copy = static_cast<char*>(malloc(length + 1));
    memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

// The file a path names: a symbolic link is followed, also when its target does
// not exist yet (then the link's text, taken relative to the link's directory).
char* ResolveTarget(const char* path)
{
    struct stat linkStatus;
    if (lstat(path, &linkStatus) != 0 || !S_ISLNK(linkStatus.st_mode))
        return CopyString(path, strlen(path));
    char resolved[PATH_MAX];
    if (realpath(path, resolved))
        return CopyString(resolved, strlen(resolved));
    char target[PATH_MAX];
    ssize_t length = readlink(path, target, sizeof(target) - 1);
    if (length <= 0)
        return CopyString(path, strlen(path));
    target[length] = 0;
    if (target[0] == '/')
        return CopyString(target, length);
    const char* slash = strrchr(path, '/');
    size_t dirLength = slash ? slash - path + 1 : 0;
    char* joined = static_cast<char*>(malloc(dirLength + length + 1));
    memcpy(joined, path, dirLength);
    memcpy(joined + dirLength, target, length + 1);
    return joined;
}

char* DirectoryOf(const char* path)
{
    const char* slash = strrchr(path, '/');
    if (!slash)
        return CopyString(".", 1);
    if (slash == path)
        return CopyString("/", 1);
    return CopyString(path, slash - path);
}

// The process's umask without changing it (umask() would race other threads).
unsigned ReadUmask()
{
    FILE* status = fopen("/proc/self/status", "r");
    unsigned mask = 022;
    if (!status)
        return mask;
    char line[256];
    while (fgets(line, sizeof(line), status))
        if (strncmp(line, "Umask:", 6) == 0)
            mask = static_cast<unsigned>(strtoul(line + 6, nullptr, 8));
    fclose(status);
    return mask;
}

bool WriteAll(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        ssize_t done = write(fd, bytes, length);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes += done;
        length -= static_cast<size_t>(done);
    }
    return true;
}

bool ReadAll(int fd, char** bytes, size_t* length)
{
    struct stat status;
    if (fstat(fd, &status) != 0)
        return false;
    size_t size = static_cast<size_t>(status.st_size);
    char* data = static_cast<char*>(malloc(size + 1));
    size_t used = 0;
    while (data && used < size) {
        ssize_t done = pread(fd, data + used, size - used, static_cast<off_t>(used));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        used += static_cast<size_t>(done);
    }
    if (!data || used != size) {
        free(data);
        return false;
    }
    *bytes = data;
    *length = size;
    return true;
}

void SyncDirectory(const char* path)
{
    char* directory = DirectoryOf(path);
    int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    free(directory);
}

}

SystemSafeWriter::~SystemSafeWriter()
{
    Abandon();
}

SafeWriteResult SystemSafeWriter::Begin(const char* path)
{
    Abandon();
    m_failed = false;
    m_used = m_written = 0;
    m_target = ResolveTarget(path);
    struct stat status;
    m_existed = stat(m_target, &status) == 0;
    if (m_existed && (S_ISDIR(status.st_mode) || access(m_target, W_OK) != 0)) {
        Abandon();
        return SafeWriteNotWritable;
    }
    m_mode = m_existed ? status.st_mode & 07777 : 0666 & ~ReadUmask();
    m_owner = m_existed ? status.st_uid : 0;
    m_group = m_existed ? status.st_gid : 0;

    char* directory = DirectoryOf(m_target);
    bool directoryWritable = access(directory, W_OK | X_OK) == 0;
    free(directory);
    bool otherOwner = m_existed && status.st_uid != geteuid() && geteuid() != 0;
    bool special = m_existed && !S_ISREG(status.st_mode);
    bool inPlace = m_existed && (!directoryWritable || status.st_nlink > 1 || otherOwner || special);
    // A temporary name that cannot be made (a name at the length limit) leaves writing in place.
    bool opened = inPlace ? OpenInPlace() : (OpenTemporary() || (m_existed && OpenInPlace()));
    if (!opened) {
        Abandon();
        return SafeWriteCannotCreate;
    }
    m_buffer = static_cast<char*>(malloc(kBufferSize));
    return SafeWriteOk;
}

bool SystemSafeWriter::OpenTemporary()
{
    const char* slash = strrchr(m_target, '/');
    size_t dirLength = slash ? slash - m_target + 1 : 0;
    const char* name = m_target + dirLength;
    size_t size = dirLength + strlen(name) + 16;
    m_temporary = static_cast<char*>(malloc(size));
    snprintf(m_temporary, size, "%.*s.%s.XXXXXX", static_cast<int>(dirLength), m_target, name);
    m_fd = mkostemp(m_temporary, O_CLOEXEC);
    if (m_fd < 0) {
        free(m_temporary);
        m_temporary = nullptr;
        return false;
    }
    return true;
}

bool SystemSafeWriter::OpenInPlace()
{
    m_fd = open(m_target, O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    return ReadAll(m_fd, &m_original, &m_originalLength);
}

void SystemSafeWriter::Write(const char* bytes, size_t length)
{
    if (m_fd < 0 || m_failed)
        return;
    if (m_used + length > kBufferSize && !FlushBuffer())
        return;
    if (length >= kBufferSize) {
        if (WriteAll(m_fd, bytes, length))
            m_written += length;
        else
            m_failed = true;
        return;
    }
    memcpy(m_buffer + m_used, bytes, length);
    m_used += length;
}

bool SystemSafeWriter::FlushBuffer()
{
    if (m_used > 0 && !WriteAll(m_fd, m_buffer, m_used))
        m_failed = true;
    m_written += m_used;
    m_used = 0;
    return !m_failed;
}

SafeWriteResult SystemSafeWriter::Finish()
{
    if (m_fd < 0)
        return SafeWriteCannotCreate;
    FlushBuffer();
    SafeWriteResult result = m_temporary ? FinishTemporary() : FinishInPlace();
    Abandon();
    return result;
}

SafeWriteResult SystemSafeWriter::FinishTemporary()
{
    bool ok = !m_failed && fsync(m_fd) == 0 && fchmod(m_fd, m_mode) == 0;
    if (ok && m_existed && geteuid() == 0)
        ok = fchown(m_fd, m_owner, m_group) == 0;
    ok = close(m_fd) == 0 && ok;
    m_fd = -1;
    if (ok && rename(m_temporary, m_target) == 0) {
        free(m_temporary);
        m_temporary = nullptr;
        SyncDirectory(m_target);
        return SafeWriteOk;
    }
    return SafeWriteFailed;
}

SafeWriteResult SystemSafeWriter::FinishInPlace()
{
    bool ok = !m_failed && ftruncate(m_fd, static_cast<off_t>(m_written)) == 0 && fsync(m_fd) == 0;
    if (!ok)
        RestoreInPlace();
    ok = close(m_fd) == 0 && ok;
    m_fd = -1;
    return ok ? SafeWriteOk : SafeWriteFailed;
}

// Puts the earlier bytes back after a failed write in place.
void SystemSafeWriter::RestoreInPlace()
{
    if (lseek(m_fd, 0, SEEK_SET) == 0 && WriteAll(m_fd, m_original, m_originalLength) &&
        ftruncate(m_fd, static_cast<off_t>(m_originalLength)) == 0)
        fsync(m_fd);
}

void SystemSafeWriter::Abandon()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    if (m_temporary)
        unlink(m_temporary);
    free(m_temporary);
    free(m_target);
    free(m_original);
    free(m_buffer);
    m_temporary = m_target = m_original = m_buffer = nullptr;
    m_originalLength = 0;
}
