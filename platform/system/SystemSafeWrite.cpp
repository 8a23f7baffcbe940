#include "platform/system/SystemSafeWrite.h"

#include "core/StringHelpers.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const size_t kBufferSize = 1 << 20;
const char kTemporaryMark[] = ".vellix-";
const char kBackupSuffix[] = ".vellix.backup";

// The file a path names: a symbolic link is followed, also when its target does
// not exist yet (then the link's text, taken relative to the link's directory).
char* ResolveTarget(const char* path)
{
    struct stat linkStatus;
    if (lstat(path, &linkStatus) != 0 || !S_ISLNK(linkStatus.st_mode))
        return NewStr(path);
    char resolved[PATH_MAX];
    if (realpath(path, resolved))
        return NewStr(resolved);
    char target[PATH_MAX];
    ssize_t length = readlink(path, target, sizeof(target) - 1);
    if (length <= 0)
        return NewStr(path);
    target[length] = 0;
    if (target[0] == '/')
        return NewStrN(target, static_cast<int>(length));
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
        return NewStrN(".", 1);
    if (slash == path)
        return NewStrN("/", 1);
    return NewStrN(path, static_cast<int>(slash - path));
}

const char* NameOf(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// DIRECTORY/.NAME followed by suffix.
char* SiblingName(const char* target, const char* suffix)
{
    const char* name = NameOf(target);
    size_t dirLength = name - target;
    size_t size = strlen(target) + strlen(suffix) + 2;
    char* sibling = static_cast<char*>(malloc(size));
    snprintf(sibling, size, "%.*s.%s%s", static_cast<int>(dirLength), target, name, suffix);
    return sibling;
}

// A fresh temporary name: DIRECTORY/.NAME.vellix-XXXXXX.
char* TemporaryName(const char* target)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 random{std::random_device{}()};
    char suffix[sizeof(kTemporaryMark) + 6];
    memcpy(suffix, kTemporaryMark, sizeof(kTemporaryMark) - 1);
    for (int i = 0; i < 6; ++i)
        suffix[sizeof(kTemporaryMark) - 1 + i] = kLetters[random() % (sizeof(kLetters) - 1)];
    suffix[sizeof(kTemporaryMark) + 5] = 0;
    return SiblingName(target, suffix);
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
        if (done == 0)
            errno = ENOSPC;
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

bool ReadWholeFile(const char* path, char** bytes, size_t* length)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ReadAll(fd, bytes, length);
    close(fd);
    return ok;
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

// An unnamed file in the directory of target, or -1 where the file system has none.
int OpenUnnamed(const char* target, unsigned mode)
{
    char* directory = DirectoryOf(target);
    int fd = open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    free(directory);
    return fd;
}

// Gives the unnamed file fd the name `name`; false (errno set) when that fails.
bool LinkUnnamed(int fd, const char* name)
{
    char procPath[64];
    snprintf(procPath, sizeof(procPath), "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, procPath, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
}

// Extended attributes (ACLs and security labels among them) of the file at
// `from` onto the descriptor; attributes the system refuses are left out.
void CopyExtendedAttributes(const char* from, int to)
{
    ssize_t size = listxattr(from, nullptr, 0);
    if (size <= 0)
        return;
    char* names = static_cast<char*>(malloc(static_cast<size_t>(size)));
    size = listxattr(from, names, static_cast<size_t>(size));
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(strlen(names + at)) + 1) {
        const char* name = names + at;
        ssize_t length = getxattr(from, name, nullptr, 0);
        if (length < 0)
            continue;
        char* value = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
        length = getxattr(from, name, value, static_cast<size_t>(length));
        if (length >= 0)
            fsetxattr(to, name, value, static_cast<size_t>(length), 0);
        free(value);
    }
    free(names);
}

// Writes bytes to path as a complete new file that appears only once it is on
// disk: an unnamed file linked in, or a named temporary renamed.
bool WriteFileAtomically(const char* path, const char* bytes, size_t length, unsigned mode)
{
    int fd = OpenUnnamed(path, mode);
    char* temporary = nullptr;
    if (fd < 0) {
        temporary = TemporaryName(path);
        fd = open(temporary, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    }
    bool ok = fd >= 0 && WriteAll(fd, bytes, length) && fsync(fd) == 0;
    if (ok && !temporary) {
        temporary = TemporaryName(path);
        ok = LinkUnnamed(fd, temporary);
        if (!ok) {
            free(temporary);
            temporary = nullptr;
        }
    }
    if (fd >= 0)
        close(fd);
    ok = ok && rename(temporary, path) == 0;
    int error = errno;
    if (!ok && temporary)
        unlink(temporary);
    free(temporary);
    if (ok)
        SyncDirectory(path);
    errno = error;
    return ok;
}

}

SystemSafeWriter::~SystemSafeWriter()
{
    Abandon();
}

void SystemSafeWriter::Fail()
{
    if (!m_failed)
        m_error = errno ? errno : EIO;
    m_failed = true;
}

SafeWriteResult SystemSafeWriter::Begin(const char* path)
{
    Abandon();
    m_failed = false;
    m_error = 0;
    m_used = m_written = 0;
    m_target = ResolveTarget(path);
    struct stat status;
    m_existed = stat(m_target, &status) == 0;
    if (m_existed && (S_ISDIR(status.st_mode) || access(m_target, W_OK) != 0)) {
        m_error = S_ISDIR(status.st_mode) ? EISDIR : errno;
        Abandon();
        return SafeWriteNotWritable;
    }
    m_mode = m_existed ? status.st_mode & 07777 : 0666 & ~ReadUmask();
    m_owner = m_existed ? status.st_uid : 0;
    m_group = m_existed ? status.st_gid : 0;
    SystemRemoveStaleTemporaries(m_target);

    char* directory = DirectoryOf(m_target);
    bool directoryWritable = access(directory, W_OK | X_OK) == 0;
    free(directory);
    bool otherOwner = m_existed && status.st_uid != geteuid() && geteuid() != 0;
    bool special = m_existed && !S_ISREG(status.st_mode);
    // The temporary's name must fit beside the file's for the moment of the rename.
    bool nameFits = strlen(NameOf(m_target)) + sizeof(kTemporaryMark) + 7 <= NAME_MAX;
    m_inPlace =
        m_existed && (!directoryWritable || status.st_nlink > 1 || otherOwner || special || !nameFits);
    // A temporary name that cannot be made (a name at the length limit) leaves writing in place.
    bool opened = !m_inPlace && OpenTemporary();
    if (!opened && m_existed) {
        m_inPlace = true;
        opened = OpenInPlace(!special);
    }
    if (!opened) {
        m_error = errno ? errno : EIO;
        int error = m_error;
        Abandon();
        m_error = error;
        return SafeWriteCannotCreate;
    }
    m_buffer = static_cast<char*>(malloc(kBufferSize));
    return SafeWriteOk;
}

bool SystemSafeWriter::OpenTemporary()
{
    m_fd = OpenUnnamed(m_target, 0600);
    if (m_fd >= 0) {
        m_unnamed = true;
        return true;
    }
    m_temporary = TemporaryName(m_target);
    m_fd = open(m_temporary, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        free(m_temporary);
        m_temporary = nullptr;
        return false;
    }
    return true;
}

bool SystemSafeWriter::OpenInPlace(bool keepCopy)
{
    m_fd = open(m_target, O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    // A device or pipe has no earlier bytes to keep.
    if (!keepCopy)
        return true;
    if (!ReadAll(m_fd, &m_original, &m_originalLength))
        return false;
    // Without a writable directory (or a name too long for the copy's) there is
    // no room for the copy: the old bytes are then kept in memory only, and put
    // back when the write fails.
    return MakeBackup() || errno == EACCES || errno == EPERM || errno == EROFS || errno == ENAMETOOLONG;
}

// The old bytes beside the file, complete and on disk before the file is touched.
bool SystemSafeWriter::MakeBackup()
{
    char* backup = SiblingName(m_target, kBackupSuffix);
    if (!WriteFileAtomically(backup, m_original, m_originalLength, m_mode & 0666 & ~0077u)) {
        free(backup);
        return false;
    }
    m_backup = backup;
    return true;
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
            Fail();
        return;
    }
    memcpy(m_buffer + m_used, bytes, length);
    m_used += length;
}

bool SystemSafeWriter::FlushBuffer()
{
    if (m_used > 0 && !WriteAll(m_fd, m_buffer, m_used))
        Fail();
    m_written += m_used;
    m_used = 0;
    return !m_failed;
}

SafeWriteResult SystemSafeWriter::Finish()
{
    if (m_fd < 0)
        return SafeWriteCannotCreate;
    FlushBuffer();
    SafeWriteResult result = m_inPlace ? FinishInPlace() : FinishTemporary();
    int error = m_error;
    Abandon();
    m_error = error;
    return result;
}

// Owner first (a change of owner clears setuid and setgid), then the extended
// attributes, then the mode.
void SystemSafeWriter::CopyMetadata()
{
    if (!m_existed)
        return;
    if (geteuid() == 0)
        fchown(m_fd, m_owner, m_group);
    else if (fchown(m_fd, static_cast<uid_t>(-1), m_group) != 0)
        errno = 0;  // not in the file's group: the group stays the user's own
    CopyExtendedAttributes(m_target, m_fd);
}

SafeWriteResult SystemSafeWriter::FinishTemporary()
{
    bool ok = !m_failed;
    if (ok) {
        CopyMetadata();
        ok = fchmod(m_fd, m_mode) == 0 && fsync(m_fd) == 0;
    }
    if (ok && m_unnamed)
        ok = LinkTemporary();
    if (!ok)
        Fail();
    if (close(m_fd) != 0 && ok) {
        Fail();
        ok = false;
    }
    m_fd = -1;
    if (ok && rename(m_temporary, m_target) == 0) {
        free(m_temporary);
        m_temporary = nullptr;
        SyncDirectory(m_target);
        return SafeWriteOk;
    }
    Fail();
    return SafeWriteFailed;
}

// The unnamed file gets its temporary name only now, for the moment of the rename.
bool SystemSafeWriter::LinkTemporary()
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        m_temporary = TemporaryName(m_target);
        if (LinkUnnamed(m_fd, m_temporary))
            return true;
        free(m_temporary);
        m_temporary = nullptr;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

SafeWriteResult SystemSafeWriter::FinishInPlace()
{
    // Only a regular file (one whose old bytes were kept) is cut to length and synced.
    bool regular = m_original != nullptr;
    bool ok =
        !m_failed && (!regular || (ftruncate(m_fd, static_cast<off_t>(m_written)) == 0 && fsync(m_fd) == 0));
    if (!ok) {
        Fail();
        RestoreInPlace();
    }
    if (close(m_fd) != 0 && ok) {
        Fail();
        ok = false;
    }
    m_fd = -1;
    // The copy goes only once the new bytes (or the restored old ones) are on disk.
    if (m_backup) {
        unlink(m_backup);
        SyncDirectory(m_backup);
    }
    return ok ? SafeWriteOk : SafeWriteFailed;
}

// Puts the earlier bytes back after a failed write in place.
void SystemSafeWriter::RestoreInPlace()
{
    if (m_original && lseek(m_fd, 0, SEEK_SET) == 0 && WriteAll(m_fd, m_original, m_originalLength) &&
        ftruncate(m_fd, static_cast<off_t>(m_originalLength)) == 0)
        fsync(m_fd);
}

void SystemSafeWriter::Abandon()
{
    // A write in place that never finished may have written part of the new
    // bytes: the old ones go back before the copy is dropped.
    if (m_fd >= 0 && m_inPlace && m_original)
        RestoreInPlace();
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    if (m_temporary)
        unlink(m_temporary);
    // An unfinished write in place: the file still holds its old bytes (nothing
    // was written yet) or was restored, so the copy is not needed.
    if (m_backup)
        unlink(m_backup);
    free(m_temporary);
    free(m_target);
    free(m_original);
    free(m_buffer);
    free(m_backup);
    m_temporary = m_target = m_original = m_buffer = m_backup = nullptr;
    m_originalLength = 0;
    m_unnamed = m_inPlace = false;
}

char* SystemSaveBackupPath(const char* path)
{
    char* target = ResolveTarget(path);
    char* backup = SiblingName(target, kBackupSuffix);
    free(target);
    return backup;
}

bool SystemHasSaveBackup(const char* path)
{
    char* backup = SystemSaveBackupPath(path);
    struct stat status;
    bool exists = lstat(backup, &status) == 0 && S_ISREG(status.st_mode);
    free(backup);
    return exists;
}

bool SystemSaveBackupMatches(const char* path)
{
    char* backup = SystemSaveBackupPath(path);
    char *saved = nullptr, *current = nullptr;
    size_t savedLength = 0, currentLength = 0;
    bool same = ReadWholeFile(backup, &saved, &savedLength) &&
                ReadWholeFile(path, &current, &currentLength) && savedLength == currentLength &&
                memcmp(saved, current, savedLength) == 0;
    free(saved);
    free(current);
    free(backup);
    return same;
}

bool SystemRestoreSaveBackup(const char* path)
{
    char* backup = SystemSaveBackupPath(path);
    char* target = ResolveTarget(path);
    char* bytes = nullptr;
    size_t length = 0;
    bool ok = ReadWholeFile(backup, &bytes, &length);
    int fd = ok ? open(target, O_WRONLY | O_CLOEXEC) : -1;
    ok = fd >= 0 && WriteAll(fd, bytes, length) && ftruncate(fd, static_cast<off_t>(length)) == 0 &&
         fsync(fd) == 0;
    if (fd >= 0)
        ok = close(fd) == 0 && ok;
    if (ok) {
        unlink(backup);
        SyncDirectory(backup);
    }
    free(bytes);
    free(target);
    free(backup);
    return ok;
}

bool SystemDiscardSaveBackup(const char* path)
{
    char* backup = SystemSaveBackupPath(path);
    bool removed = unlink(backup) == 0;
    free(backup);
    return removed;
}

void SystemRemoveStaleTemporaries(const char* path)
{
    char* target = ResolveTarget(path);
    char* directoryPath = DirectoryOf(target);
    char* prefix = SiblingName(target, kTemporaryMark);
    const char* prefixName = NameOf(prefix);
    size_t prefixLength = strlen(prefixName);
    if (DIR* directory = opendir(directoryPath)) {
        while (const dirent* entry = readdir(directory)) {
            const char* name = entry->d_name;
            if (strncmp(name, prefixName, prefixLength) != 0 || strlen(name) != prefixLength + 6)
                continue;
            size_t size = strlen(directoryPath) + strlen(name) + 2;
            char* full = static_cast<char*>(malloc(size));
            snprintf(full, size, "%s/%s", directoryPath, name);
            unlink(full);
            free(full);
        }
        closedir(directory);
    }
    free(prefix);
    free(directoryPath);
    free(target);
}
