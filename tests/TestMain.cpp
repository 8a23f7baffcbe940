// Test entry point: every test process gets its own scratch settings and runtime
// folders, answers message boxes without showing them and draws without a display.
#include "platform/SystemReporting.h"

#include <gtest/gtest.h>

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
        atexit(RemoveScratch);
    }
    setenv("VELLIX_MESSAGE_ANSWERS", "", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    InstallSystemReporting();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
