/*
 * Maps the platform layer's file calls to the program's names and adds recursive directory
 * creation, byte comparison of files, content hashing, writing through the safe writer and the
 * handling of backups left by an interrupted save. GetFileStamp records a file's status,
 * SameFileVersion and SameChangeTime compare two records, and StampIsRacy says whether a record
 * was taken too soon after the file's last change to rely on.
 */
#include "platform/FileHelpers.h"
#include "platform/ContentHash.h"

#include "platform/system/SystemFiles.h"
#include "platform/system/SystemSafeWrite.h"

#include "core/StringHelpers.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

bool FileExists(const char* path)
{
    return SystemPathExists(path);
}

bool IsDirectory(const char* path)
{
    SystemFileStatus status;
    return SystemStat(path, &status) && status.isDirectory;
}

bool IsReadOnlyFile(const char* path)
{
    return SystemPathExists(path) && !SystemMayWrite(path);
}

bool DeleteFile(const char* path)
{
    return SystemUnlink(path);
}

bool RenameFile(const char* from, const char* to)
{
    return SystemRename(from, to);
}

namespace {
// Made now, or already there as a directory (also when another process made it meanwhile).
bool MakeDirectory(const char* path)
{
    return SystemMakeDirectory(path) || IsDirectory(path);
}
}

bool CreateDirectories(const char* path)
{
    // Example: for "/a/b/c" with only "/a" present, the calls fail down to "/a", which counts as
    // made because it is a directory; "/a/b" and then "/a/b/c" are made on the way back.
    if (MakeDirectory(path))
        return true;
    const char* slash = strrchr(path, '/');
    // The root is never created: a path without a parent cannot be made.
    if (!slash || slash == path)
        return false;
    char* parent = NewStrN(path, static_cast<int>(slash - path));
    bool made = CreateDirectories(parent) && MakeDirectory(path);
    free(parent);
    return made;
}

bool FilesEqual(const char* a, const char* b)
{
    FILE* first = fopen(a, "rb");
    FILE* second = fopen(b, "rb");
    bool equal = first && second;
    while (equal) {
        char bufferA[8192], bufferB[8192];
        size_t readA = fread(bufferA, 1, sizeof(bufferA), first);
        size_t readB = fread(bufferB, 1, sizeof(bufferB), second);
        // A file that cannot be opened makes the result false at once. The loop ends at the first
        // short read, so files whose size is a multiple of 8192 end with a pass that reads 0 bytes
        // from each.
        equal = readA == readB && memcmp(bufferA, bufferB, readA) == 0 && !ferror(first) && !ferror(second);
        if (readA < sizeof(bufferA))
            break;
    }
    if (first)
        fclose(first);
    if (second)
        fclose(second);
    return equal;
}

FileTime GetFileModTime(const char* path)
{
    SystemFileStatus status;
    return SystemStat(path, &status) ? status.modTime : 0;
}

int64_t GetFileSize(const char* path)
{
    SystemFileStatus status;
    return SystemStat(path, &status) ? status.size : 0;
}

bool FlushFileToDisk(FILE* file)
{
    return SystemFlushFile(file);
}

FileStamp GetFileStamp(const char* path)
{
    FileStamp stamp;
    SystemFileStatus status;
    // A failed stat answers the default stamp unchanged.
    if (!SystemStat(path, &status))
        return stamp;
    stamp.exists = true;
    stamp.modSeconds = status.modTime;
    stamp.modNanoseconds = status.modNanoseconds;
    stamp.size = status.size;
    stamp.inode = status.inode;
    stamp.device = status.device;
    stamp.changeSeconds = status.changeTime;
    stamp.changeNanoseconds = status.changeNanoseconds;
    return stamp;
}

bool SameFileVersion(const FileStamp& a, const FileStamp& b)
{
    if (!a.exists || !b.exists)
        return a.exists == b.exists;
    // Change time is not compared here; SameChangeTime checks it. Two missing files count as the
    // same version, a missing and an existing one as different.
    return a.modSeconds == b.modSeconds && a.modNanoseconds == b.modNanoseconds && a.size == b.size &&
           a.inode == b.inode && a.device == b.device;
}

bool SameChangeTime(const FileStamp& a, const FileStamp& b)
{
    return a.changeSeconds == b.changeSeconds && a.changeNanoseconds == b.changeNanoseconds;
}

namespace {
// File systems keep times in steps of up to 2 seconds (FAT); finer ones still
// advance the clock they stamp with only every few milliseconds.
constexpr int64_t kTimeResolutionNanoseconds = 2000000000;

int64_t Nanoseconds(int64_t seconds, int64_t nanoseconds)
{
    return seconds * 1000000000 + nanoseconds;
}
}

bool StampIsRacy(const FileStamp& stamp, int64_t takenAtSeconds, int64_t takenAtNanoseconds)
{
    if (!stamp.exists)
        return false;
    int64_t taken = Nanoseconds(takenAtSeconds, takenAtNanoseconds);
    int64_t latest = Nanoseconds(stamp.modSeconds, stamp.modNanoseconds);
    int64_t changed = Nanoseconds(stamp.changeSeconds, stamp.changeNanoseconds);
    if (changed > latest)
        latest = changed;
    // Example: a stamp taken at 101.0 s for a file changed at 100.5 s is racy, because the gap is
    // under 2 s. A change time later than the taking gives a negative gap and is racy too.
    return taken - latest < kTimeResolutionNanoseconds;
}

void GetWallTime(int64_t* seconds, int64_t* nanoseconds)
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    *seconds = now.tv_sec;
    *nanoseconds = now.tv_nsec;
}

namespace {
void HashChunk(void* context, const char* bytes, size_t length)
{
    static_cast<ContentHash*>(context)->Add(bytes, length);
}
}

namespace {
struct Comparison {
    const char* bytes;
    size_t length;
    size_t at;
    bool equal;
};

void CompareChunk(void* context, const char* bytes, size_t length)
{
    Comparison* comparison = static_cast<Comparison*>(context);
    // A chunk that would run past the expected bytes, or that differs from them, makes the
    // comparison false for good; at == length in FileHoldsBytes then refuses a file that ended
    // early.
    if (!comparison->equal || comparison->length - comparison->at < length ||
        memcmp(comparison->bytes + comparison->at, bytes, length) != 0) {
        comparison->equal = false;
        return;
    }
    comparison->at += length;
}
}

bool FileHoldsBytes(const char* path, const char* bytes, size_t length)
{
    Comparison comparison{bytes, length, 0, true};
    return SystemReadFileChunks(path, static_cast<int64_t>(length), CompareChunk, &comparison) &&
           comparison.equal && comparison.at == length;
}

bool HashFile(const char* path, uint64_t* hash)
{
    ContentHash value;
    // On a failed read *hash is left untouched.
    if (!SystemReadFileChunks(path, kMaxHashedFileSize, HashChunk, &value))
        return false;
    *hash = value.Value();
    return true;
}

bool RunningAsRoot()
{
    return SystemEffectiveUser() == 0;
}

bool FileLacksWritePermission(const char* path)
{
    SystemFileStatus status;
    // Looks only at the owner's write bit of the mode, not at whether this process may write; a
    // missing file or a directory answers false.
    return SystemStat(path, &status) && !status.isDirectory && (status.mode & 0200) == 0;
}

const char* FileErrorText(int code)
{
    return SystemErrorText(code);
}

bool WriteFileSafely(const char* path, const char* bytes, size_t length, int* errorCode)
{
    SystemSafeWriter writer;
    // Finish decides the result of the whole write; errorCode, which may be null, gets 0 on
    // success and the writer's code otherwise.
    bool ok = writer.Begin(path) == SafeWriteOk;
    if (ok) {
        writer.Write(bytes, length);
        ok = writer.Finish() == SafeWriteOk;
    }
    if (errorCode)
        *errorCode = ok ? 0 : writer.ErrorCode();
    return ok;
}

bool HasInterruptedSaveBackup(const char* path)
{
    if (!SystemHasSaveBackup(path))
        return false;
    // A backup that SystemSaveBackupMatches accepts is discarded and reported as absent; only one
    // it rejects counts as an interrupted save.
    if (!SystemSaveBackupMatches(path))
        return true;
    SystemDiscardSaveBackup(path);
    return false;
}

bool RestoreInterruptedSaveBackup(const char* path)
{
    return SystemRestoreSaveBackup(path);
}

bool DiscardInterruptedSaveBackup(const char* path)
{
    return SystemDiscardSaveBackup(path);
}

bool GetCwd(char* buffer, int size)
{
    return SystemGetCwd(buffer, size);
}

bool ChDir(const char* path)
{
    return SystemChDir(path);
}
