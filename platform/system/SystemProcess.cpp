#include "platform/system/SystemProcess.h"

#include <cstring>
#include <unistd.h>

bool SystemProgramDirectory(char* out, int size)
{
    if (size < 2)
        return false;
    ssize_t length = readlink("/proc/self/exe", out, size - 1);
    if (length <= 0 || length >= size - 1)
        return false;
    out[length] = 0;
    char* slash = strrchr(out, '/');
    if (!slash)
        return false;
    if (slash == out)
        slash[1] = 0;
    else
        *slash = 0;
    return true;
}
