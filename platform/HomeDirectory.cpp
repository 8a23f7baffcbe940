/*
 * Works out the per-user settings folder once. The base is an absolute XDG config variable or HOME
 * plus ".config". Under that base, a legacy folder is renamed into place, or the folder is
 * created. The result is held in a function-local static, so every later call returns the same
 * heap string.
 */
#include "platform/HomeDirectory.h"

#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "platform/FileHelpers.h"
#include "platform/Paths.h"

#include <cstdlib>

namespace {
char* JoinNormalised(const char* directory, const char* name)
{
    char* path = JoinPath(directory, name);
    NormalisePath(path);
    return path;
}

// $XDG_CONFIG_HOME when it is a full path (a relative one is ignored, as the
// XDG rules say), otherwise $HOME/.config; null when neither is set.
char* ConfigBase()
{
    const char* config = getenv("XDG_CONFIG_HOME");
    // Only an absolute value counts; an empty or relative one falls through to HOME.
    if (config && config[0] == '/')
        return NewStr(config);
    const char* home = getenv("HOME");
    if (home && home[0])
        return JoinNormalised(home, ".config");
    return nullptr;
}
}

char* PrepareHomeDirectory(const char* configBase)
{
    char* home = JoinNormalised(configBase, "Vellix");
    if (FileExists(home))
        return home;
    char* legacy = JoinNormalised(configBase, "Gravix");
    // The rename is tried only when the legacy path is a directory, and creating the folder with
    // its parents is the fallback, so ready is false only when both fail.
    bool ready = (IsDirectory(legacy) && RenameFile(legacy, home)) || CreateDirectories(home);
    free(legacy);
    FatalAssert(ready, "Home directory '%s' does not exist and could not be created", home);
    return home;
}

const char* GetHomeDirectory()
{
    static const char* const home = [] {
        char* base = ConfigBase();
        FatalAssert(base != nullptr, "Neither XDG_CONFIG_HOME nor HOME is set.\n"
                                     "On a normal Linux machine HOME is set to something like\n"
                                     "/home/yourname\nPlease set one and try again");
        // Only reached if FatalAssert returns; an empty string is kept so callers never get null.
        if (!base)
            return NewStr("");
        char* prepared = PrepareHomeDirectory(base);
        free(base);
        return prepared;
    }();
    return home;
}
