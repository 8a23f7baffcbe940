/*
 * Classifies a path as missing, a regular file, a directory or anything else, using stat, which
 * follows symbolic links.
 */
#include "platform/system/SystemFileKind.h"

#include <sys/stat.h>

SystemFileKind SystemGetFileKind(const char* path)
{
    struct stat status;
    if (!path || stat(path, &status) != 0)
        return SystemKindMissing;
    if (S_ISREG(status.st_mode))
        return SystemKindRegular;
    if (S_ISDIR(status.st_mode))
        return SystemKindDirectory;
    return SystemKindOther;
}
