/*
 * Joins every argument after the program name with single blanks, so a path split by the shell at
 * its spaces is rebuilt, then drops one quote at each end and prefixes the start directory to a
 * relative path.
 */
#include "app/CommandLinePath.h"

#include "core/StringHelpers.h"

#include <cstdlib>
#include <cstring>
#include <string>

char* CommandLinePath(int argc, const char* const* argv, const char* currentDirectory)
{
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            path += ' ';
        path += argv[i];
    }
    // A lone quote character leaves an empty path, which answers null.
    if (!path.empty() && path.front() == '"')
        path.erase(0, 1);
    if (!path.empty() && path.back() == '"')
        path.pop_back();
    if (path.empty())
        return nullptr;
    if (path[0] != '/' && currentDirectory && currentDirectory[0]) {
        std::string directory(currentDirectory);
        if (directory.back() != '/')
            directory += '/';
        path = directory + path;
    }
    return NewStr(path.c_str());
}
