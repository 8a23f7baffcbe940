#pragma once
// The file-system calls of the system layer (POSIX). Paths are "/" separated.
// Nothing here reports to the user: every call answers success or failure.
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct SystemFileStatus {
    bool isDirectory;
    int64_t size;
    int64_t modTime;  // seconds since the epoch
    int64_t modNanoseconds;
    // The status-change time: every write moves it, and no program can set it back.
    int64_t changeTime;
    int64_t changeNanoseconds;
    uint64_t inode;
    uint64_t device;
    unsigned mode;  // permission bits, setuid/setgid/sticky included
    unsigned owner;
};

// stat() of the path, following symbolic links.
bool SystemStat(const char* path, SystemFileStatus* status);
bool SystemPathExists(const char* path);
// The user may write the path (access with W_OK).
bool SystemMayWrite(const char* path);
// The user may read the path (access with R_OK).
bool SystemMayRead(const char* path);
bool SystemUnlink(const char* path);
bool SystemRename(const char* from, const char* to);
// mkdir with the usual 0777 less the umask; false when it fails for any reason.
bool SystemMakeDirectory(const char* path);
bool SystemGetCwd(char* buffer, int size);
bool SystemChDir(const char* path);
// fflush, then fsync of the file's descriptor.
bool SystemFlushFile(FILE* file);
// The process's effective user id (0 for root).
unsigned SystemEffectiveUser();
// Calls consume for consecutive pieces of the file's first maxBytes bytes;
// false when the file cannot be read or is larger than maxBytes.
typedef void (*SystemChunkConsumer)(void* context, const char* bytes, size_t length);
bool SystemReadFileChunks(const char* path, int64_t maxBytes, SystemChunkConsumer consume, void* context);
// The system's text for an errno value ("No space left on device").
const char* SystemErrorText(int code);

// One entry of a directory: its name, whether it is a directory (a link counts
// as what it points to) and whether it is a symbolic link.
typedef void (*SystemDirectoryVisitor)(void* context, const char* name, bool isDirectory, bool isLink);

enum SystemListResult {
    SystemListOk,
    SystemListNotFound,
    SystemListFailed,
};

// Calls visit for every entry of the directory except "." and "..", in the order
// the system returns them. On SystemListFailed, error receives the system's text.
SystemListResult SystemListDirectory(const char* path, SystemDirectoryVisitor visit, void* context,
                                     char* error, int errorSize);
