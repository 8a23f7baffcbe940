#include "platform/Paths.h"

#include "core/FatalAssert.h"
#include "core/GrowableArray.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool IsRelativePath(const char* path)
{
    return path[0] != '/' && path[0] != '\\';
}

namespace {
bool IsComponent(const char* start, int length, const char* name)
{
    return length == static_cast<int>(strlen(name)) && memcmp(start, name, length) == 0;
}
}

void NormalisePath(char* path)
{
    for (char* at = path; *at; ++at)
        if (*at == '\\')
            *at = '/';

    // Copy the components down one by one; `starts` remembers where each kept
    // component begins in the output, so that ".." can take the last one back.
    // The end is fixed up front: the separator written behind a component may
    // overwrite the terminator for a moment.
    int end = static_cast<int>(strlen(path));
    bool full = path[0] == '/';
    int out = full ? 1 : 0;
    int in = out;
    GrowableArray<int> starts;
    while (in < end) {
        if (path[in] == '/') {
            ++in;
            continue;
        }
        int begin = in;
        while (in < end && path[in] != '/')
            ++in;
        int length = in - begin;
        if (IsComponent(path + begin, length, "."))
            continue;
        if (IsComponent(path + begin, length, "..")) {
            int last = starts.Size() - 1;
            if (last >= 0 && !IsComponent(path + starts[last], out - 1 - starts[last], "..")) {
                out = starts.Pop();
                continue;
            }
            if (full)
                continue;
        }
        starts.Push(out);
        memmove(path + out, path + begin, length);
        out += length;
        path[out++] = '/';
    }
    // Drop the separator behind the last component, but keep a lone root.
    if (out > 1 || (out == 1 && !full))
        --out;
    // A relative path that resolves to nothing names the current directory.
    if (out == 0 && end > 0)
        path[out++] = '.';
    path[out] = 0;
}

char* JoinPath(const char* directory, const char* name)
{
    size_t size = strlen(directory) + 1 + strlen(name) + 1;
    char* path = static_cast<char*>(malloc(size));
    if (FatalAssert(path != nullptr, "JoinPath ran out of memory"))
        snprintf(path, size, "%s/%s", directory, name);
    return path;
}
