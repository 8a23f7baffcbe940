/*
 * Thin POSIX wrappers for file status, bounded reading, access checks, renaming and removal, the
 * working directory, flushing to disk and directory listing. Most answer true on success and leave
 * the reason in errno. SystemListDirectory classifies each entry through ClassifyEntry before
 * passing it to the visitor.
 */
#include "platform/system/SystemFiles.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

bool SystemStat(const char* path, SystemFileStatus* status)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return false;
    status->isDirectory = S_ISDIR(info.st_mode);
    status->size = static_cast<int64_t>(info.st_size);
    status->modTime = static_cast<int64_t>(info.st_mtim.tv_sec);
    status->modNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
    status->changeTime = static_cast<int64_t>(info.st_ctim.tv_sec);
    status->changeNanoseconds = static_cast<int64_t>(info.st_ctim.tv_nsec);
    status->inode = static_cast<uint64_t>(info.st_ino);
    status->device = static_cast<uint64_t>(info.st_dev);
    // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    status->mode = static_cast<unsigned>(info.st_mode & 07777);
    status->owner = static_cast<unsigned>(info.st_uid);
    return true;
}

unsigned SystemEffectiveUser()
{
    return static_cast<unsigned>(geteuid());
}

bool SystemReadFileChunks(const char* path, int64_t maxBytes, SystemChunkConsumer consume, void* context)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    // The size is checked here and again while reading, because the file can grow after fstat:
    // with maxBytes 100, a 90-byte file that grows to 150 bytes fails once the running total
    // passes 100.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes;
    // The consumer receives bytes from this per-thread buffer, which each later read overwrites,
    // so it must copy whatever it keeps.
    static thread_local char buffer[1 << 16];
    int64_t total = 0;
    while (ok) {
        ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        total += got;
        // A chunk that pushes the total past maxBytes is not passed on, but the earlier chunks
        // already were.
        if (total > maxBytes) {
            ok = false;
            break;
        }
        consume(context, buffer, static_cast<size_t>(got));
    }
    close(fd);
    return ok;
}

const char* SystemErrorText(int code)
{
    static thread_local char buffer[256];
    return strerror_r(code, buffer, sizeof(buffer));
}

bool SystemPathExists(const char* path)
{
    return access(path, F_OK) == 0;
}

bool SystemMayWrite(const char* path)
{
    return access(path, W_OK) == 0;
}

bool SystemMayRead(const char* path)
{
    return access(path, R_OK) == 0;
}

bool SystemUnlink(const char* path)
{
    return unlink(path) == 0;
}

bool SystemRename(const char* from, const char* to)
{
    return rename(from, to) == 0;
}

bool SystemMakeDirectory(const char* path)
{
    return mkdir(path, 0777) == 0;
}

bool SystemGetCwd(char* buffer, int size)
{
    return size > 0 && getcwd(buffer, static_cast<size_t>(size)) != nullptr;
}

bool SystemChDir(const char* path)
{
    return chdir(path) == 0;
}

bool SystemFlushFile(FILE* file)
{
    if (fflush(file) != 0)
        return false;
    // fflush only hands stdio's buffer to the kernel; fsync waits until the kernel has written it
    // to the device.
    return fsync(fileno(file)) == 0;
}

namespace {
// d_type is not filled in by every file system; stat the entry when it is missing.
void ClassifyEntry(const std::string& directory, const dirent* entry, bool* isDirectory, bool* isLink)
{
    *isLink = entry->d_type == DT_LNK;
    // For directories and regular files d_type is enough, and no stat call is made.
    if (entry->d_type == DT_DIR || entry->d_type == DT_REG) {
        *isDirectory = entry->d_type == DT_DIR;
        return;
    }
    std::string full = directory + "/" + entry->d_name;
    struct stat info;
    // Only an unknown type needs lstat to detect a link; the following stat follows links, so a
    // link to a directory counts as a directory.
    if (entry->d_type == DT_UNKNOWN && lstat(full.c_str(), &info) == 0)
        *isLink = S_ISLNK(info.st_mode);
    *isDirectory = stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}

SystemListResult SystemListDirectory(const char* path, SystemDirectoryVisitor visit, void* context,
                                     char* error, int errorSize)
{
    DIR* directory = opendir(path);
    if (!directory) {
        int code = errno;
        // A missing directory has its own result and writes no error text.
        if (code == ENOENT)
            return SystemListNotFound;
        char buffer[256];
        // The GNU strerror_r answers a pointer to the text (thread safe, unlike strerror).
        const char* text = strerror_r(code, buffer, sizeof(buffer));
        if (errorSize > 0)
            snprintf(error, static_cast<size_t>(errorSize), "%s", text);
        return SystemListFailed;
    }
    std::string base = path;
    while (const dirent* entry = readdir(directory)) {
        const char* name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        bool isDirectory, isLink;
        ClassifyEntry(base, entry, &isDirectory, &isLink);
        visit(context, name, isDirectory, isLink);
    }
    closedir(directory);
    return SystemListOk;
}
