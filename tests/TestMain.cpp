// Test entry point: every test process gets its own scratch settings and runtime
// folders, answers message boxes without showing them and draws without a display.
#include "platform/SystemReporting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
std::string g_scratch;

void RemoveScratch()
{
    std::error_code ignored;
    if (!g_scratch.empty())
        std::filesystem::remove_all(g_scratch, ignored);
}

// Puts failing "zenity" and "kdialog" first on PATH: a test that reaches for a
// real dialog program fails loudly instead of waiting for a dialog nobody sees.
void InstallDialogStandIns(const std::string& directory)
{
    std::filesystem::create_directories(directory);
    for (const char* name : {"zenity", "kdialog"}) {
        std::string path = directory + "/" + name;
        if (FILE* script = fopen(path.c_str(), "w")) {
            fprintf(script,
                    "#!/bin/sh\necho \"a test started the real %s: set VELLIX_FILE_DIALOG\" >&2\nexit 97\n",
                    name);
            fclose(script);
        }
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    const char* path = getenv("PATH");
    setenv("PATH", (directory + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
}
}

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/vellix-unit-XXXXXX";
    if (char* made = mkdtemp(pattern)) {
        g_scratch = made;
        std::filesystem::create_directories(g_scratch + "/config");
        std::filesystem::create_directories(g_scratch + "/runtime");
        setenv("XDG_CONFIG_HOME", (g_scratch + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (g_scratch + "/runtime").c_str(), 1);
        setenv("XDG_STATE_HOME", (g_scratch + "/state").c_str(), 1);
        atexit(RemoveScratch);
        InstallDialogStandIns(g_scratch + "/bin");
    }
    // No test starts a real file chooser: a test that wants one names its own.
    setenv("VELLIX_FILE_DIALOG", "none", 0);
    setenv("VELLIX_MESSAGE_ANSWERS", "", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The interface scale never comes from the desktop the tests run on.
    unsetenv("GDK_SCALE");
    unsetenv("QT_SCALE_FACTOR");
    InstallSystemReporting();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
