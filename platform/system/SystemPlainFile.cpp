/*
 * Opens, reads and closes plain files through raw descriptors. The opener checks the file type
 * both before and after opening, so only a regular file's descriptor is handed out.
 */
#include "platform/system/SystemPlainFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int SystemOpenPlainFile(const char* path, int64_t* size)
{
    struct stat status;
    if (!path || stat(path, &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    // Without blocking: the path may have been replaced by a pipe since the stat.
    int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return -1;
    // Checks the opened descriptor itself, because the path may name something other than what
    // stat saw.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return -1;
    }
    if (size)
        *size = status.st_size;
    return descriptor;
}

long SystemReadPlainFile(int descriptor, char* buffer, size_t size)
{
    for (;;) {
        ssize_t got = read(descriptor, buffer, size);
        if (got >= 0 || errno != EINTR)
            return static_cast<long>(got);
    }
}

void SystemClosePlainFile(int descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
}
