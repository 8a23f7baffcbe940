#pragma once
// Small file operations on full paths ("/" separated). Queries on missing
// files answer false or 0 and report nothing.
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
// The modification time, or 0 when the file cannot be examined.
FileTime GetFileModTime(const char* path);
// The size in bytes, or 0 when the file cannot be examined.
int64_t GetFileSize(const char* path);
// Flushes a stream and its file to the disk; false when either step fails.
bool FlushFileToDisk(FILE* file);

bool GetCwd(char* buffer, int size);
bool ChDir(const char* path);
