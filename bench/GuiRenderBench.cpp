// One full render of the widget tree at 1920 x 1080 into the back buffer of an
// offscreen window, and one frame's Advance (layout of the whole tree), with
// the program's default theme, fonts and settings.
#include "core/Clock.h"
#include "platform/ConfigFile.h"
#include "gui/GuiManager.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/ResourceManager.h"
#include "platform/WindowManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The program's objects, created once for all benchmarks of this run.
struct GuiWorld {
    GuiWorld()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        char pattern[] = "/tmp/vellix-bench-XXXXXX";
        std::string home = mkdtemp(pattern);
        g_localSettings = new ConfigFile("LocalSettings", (home + "/local_settings.txt").c_str());
        g_widgetHistory = new ConfigFile("WidgetHistory", (home + "/widget_history.txt").c_str());
        char directory[4096];
        std::string cwd = getcwd(directory, sizeof(directory)) ? directory : ".";
        g_resourceManager = new ResourceManager((cwd + "/data").c_str());
        g_windowManager = new WindowManager;
        g_windowManager->Create(0, 0, 1920, 1080);
        WindowMessage size;
        size.type = WindowMessageType::Size;
        size.x = 1920;
        size.y = 1080;
        g_windowManager->WindowProcedure(size);
        g_inputManager = new InputManager;
        g_propFont = new Font;
        g_propFont->Create("Sans", 8);
        g_mainFont = new Font;
        g_mainFont->Create("Monospace", 10, true);
        InitialiseTimer();
        gui = new GuiManager;
        gui->BuildWidgetTree();
        g_inputManager->Advance();
        gui->Advance();
    }
    GuiManager* gui;
};

GuiWorld& World()
{
    static GuiWorld world;
    return world;
}

void BM_RenderWholeTree(benchmark::State& state)
{
    GuiManager* gui = World().gui;
    for (auto _ : state) {
        gui->Render();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderWholeTree)->Unit(benchmark::kMicrosecond);

void BM_AdvanceWholeTree(benchmark::State& state)
{
    GuiManager* gui = World().gui;
    for (auto _ : state) {
        g_inputManager->Advance();
        gui->Advance();
    }
}
BENCHMARK(BM_AdvanceWholeTree)->Unit(benchmark::kMicrosecond);

}  // namespace
