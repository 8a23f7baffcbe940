#include "platform/FileHelpers.h"

#include "platform/system/SystemFiles.h"

#include "core/StringHelpers.h"

#include <cstdlib>
#include <cstring>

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

bool GetCwd(char* buffer, int size)
{
    return SystemGetCwd(buffer, size);
}

bool ChDir(const char* path)
{
    return SystemChDir(path);
}
