#pragma once
// Small file operations on full paths ("/" separated). Queries on missing
// files answer false or 0 and report nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Seconds since the epoch, 64-bit: no 2038 limit.
using FileTime = int64_t;

bool FileExists(const char* path);
bool IsDirectory(const char* path);
// The path exists and the user may not write it.
bool IsReadOnlyFile(const char* path);
bool DeleteFile(const char* path);
bool RenameFile(const char* from, const char* to);
// Creates the directory and any missing parents; true when it exists afterwards.
bool CreateDirectories(const char* path);
// Same bytes up to the same end; a file that cannot be opened makes them unequal.
bool FilesEqual(const char* a, const char* b);
// The file holds exactly these bytes.
bool FileHoldsBytes(const char* path, const char* bytes, size_t length);
// The modification time, or 0 when the file cannot be examined.
FileTime GetFileModTime(const char* path);
// The size in bytes, or 0 when the file cannot be examined.
int64_t GetFileSize(const char* path);
// Flushes a stream and its file to the disk; false when either step fails.
bool FlushFileToDisk(FILE* file);

// One state of a file on disk, from one stat: its identity (device and inode),
// size and nanosecond modification time, and its status-change time, which
// every write moves and no program can set back (cp -p and rsync -t keep the
// modification time, not this one).
struct FileStamp {
    bool exists = false;
    int64_t modSeconds = 0;
    int64_t modNanoseconds = 0;
    int64_t size = 0;
    uint64_t inode = 0;
    uint64_t device = 0;
    int64_t changeSeconds = 0;
    int64_t changeNanoseconds = 0;
};

FileStamp GetFileStamp(const char* path);
// Same file, same size and same modification time (the change time aside).
bool SameFileVersion(const FileStamp& a, const FileStamp& b);
bool SameChangeTime(const FileStamp& a, const FileStamp& b);
// The stamp was taken so soon after the file's last change that the file may be
// rewritten again without its times moving (they have a limited resolution):
// then only its content tells.
bool StampIsRacy(const FileStamp& stamp, int64_t takenAtSeconds, int64_t takenAtNanoseconds);
// The wall-clock time now, for StampIsRacy.
void GetWallTime(int64_t* seconds, int64_t* nanoseconds);

// Files above this size are not hashed: their stamps alone tell changes.
constexpr int64_t kMaxHashedFileSize = 256ll << 20;
// The hash of the file's bytes; false when it cannot be read or is too large.
bool HashFile(const char* path, uint64_t* hash);

// The effective user is root (who may write files without write permission).
bool RunningAsRoot();
// The file exists and its owner has no write permission on it.
bool FileLacksWritePermission(const char* path);
// The system's text for an errno value ("No space left on device").
const char* FileErrorText(int code);
// Writes the whole file through the program's one safe writer (links followed,
// owner, mode and extended attributes kept, the old bytes intact on failure,
// nothing left behind). On failure *errorCode (when given) receives the errno.
bool WriteFileSafely(const char* path, const char* bytes, size_t length, int* errorCode);
// A save in place of the file was interrupted and left a copy of its old bytes
// that differs from what the file holds now (an identical copy is removed).
bool HasInterruptedSaveBackup(const char* path);
// Puts the copy's bytes back into the file, or drops the copy.
bool RestoreInterruptedSaveBackup(const char* path);
bool DiscardInterruptedSaveBackup(const char* path);

bool GetCwd(char* buffer, int size);
bool ChDir(const char* path);
