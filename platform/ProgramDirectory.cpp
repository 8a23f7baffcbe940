/*
 * Finds the folder that holds the program's "data" folder: the program's own folder first, then
 * the share/vellix folder beside its parent; GetDataBase falls back to the program's folder.
 */
#include "platform/ProgramDirectory.h"

#include "platform/system/SystemFileKind.h"
#include "platform/system/SystemProcess.h"

#include <cstdio>
#include <cstring>
#include <string>

bool GetProgramDirectory(char* out, int size)
{
    return SystemProgramDirectory(out, size);
}

namespace {

bool HoldsData(const std::string& folder)
{
    return SystemGetFileKind((folder + "/data").c_str()) == SystemKindDirectory;
}

bool Put(const std::string& folder, char* out, int size)
{
    // The folder and its NUL must fit; otherwise `out` is left untouched and false is returned.
    if (folder.size() + 1 > static_cast<size_t>(size))
        return false;
    memcpy(out, folder.c_str(), folder.size() + 1);
    return true;
}

}  // namespace

bool FindDataBase(const char* programDirectory, char* out, int size)
{
    std::string program = programDirectory;
    if (HoldsData(program))
        return Put(program, out, size);
    // PREFIX/bin -> PREFIX/share/vellix, the folder's name dropped without
    // following links (the program's path has them resolved already).
    size_t slash = program.rfind('/');
    if (slash == std::string::npos)
        return false;
    // For example, "/usr/local/bin" gives "/usr/local/share/vellix".
    std::string installed = program.substr(0, slash) + "/share/vellix";
    return HoldsData(installed) && Put(installed, out, size);
}

bool GetDataBase(char* out, int size)
{
    char program[4096];
    if (!GetProgramDirectory(program, sizeof(program)))
        return false;
    // The fallback succeeds only when snprintf reports that the whole path fit.
    return FindDataBase(program, out, size) || snprintf(out, size, "%s", program) < size;
}
