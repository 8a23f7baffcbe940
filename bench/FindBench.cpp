// Find bar speed in the real widget tree on an offscreen window: Replace All of
// a common word in a 100,000-line document (one undo step), and find next over
// a 2,000,000-line document without a match, up to the "No match found" answer.
#include "core/Clock.h"
#include "platform/ConfigFile.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "gui/EditBox.h"
#include "gui/GuiManager.h"
#include "gui/StatusBar.h"
#include "gui/Toggle.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/ResourceManager.h"
#include "platform/WindowManager.h"
#include "workspace/DocViewManager.h"
#include "workspace/FindBar.h"
#include "workspace/FindSetup.h"
#include "workspace/ResultsView.h"
#include "workspace/WorkspaceSetup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const char* kWords[] = {"count", "index", "buffer", "result", "offset", "node", "length", "width"};

// A C-like file of `lines` lines in the folder; "value" is on about half of them.
std::string WriteSource(const std::string& folder, const char* name, int lines)
{
    std::string path = folder + "/" + name;
    FILE* file = fopen(path.c_str(), "wb");
    unsigned seed = 12345;
    // A fixed seed makes a file of a given length identical on every run.
    auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < lines; ++i) {
        const char* a = kWords[next() % 8];
        const char* b = kWords[next() % 8];
        // Both line shapes contain "value" exactly once, so the 100,000-line file yields the
        // 100,000 replacements the replace benchmark checks for.
        if (i % 2 == 0)
            fprintf(file, "    int %s = value + %s(%u, x);\n", a, b, next() % 100000);
        else
            fprintf(file, "    if (%s < value && %s != nullptr) {\n", a, b);
    }
    fclose(file);
    return path;
}

struct FindWorld {
    FindWorld()
    {
        // The final 0 keeps any SDL_VIDEODRIVER that is already set; the second call always
        // overwrites its variable.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("VELLIX_MESSAGE_ANSWERS", "", 1);
        char pattern[] = "/tmp/vellix-findbench-XXXXXX";
        // mkdtemp fills in the XXXXXX of the array and returns it, and the result is copied into
        // home before pattern goes out of scope.
        home = mkdtemp(pattern);
        g_localSettings = new ConfigFile("LocalSettings", (home + "/local_settings.txt").c_str());
        g_widgetHistory = new ConfigFile("WidgetHistory", (home + "/widget_history.txt").c_str());
        char directory[4096];
        std::string cwd = getcwd(directory, sizeof(directory)) ? directory : ".";
        // Resources come from the data folder under the current working directory, or from
        // "./data" if getcwd fails.
        g_resourceManager = new ResourceManager((cwd + "/data").c_str());
        g_windowManager = new WindowManager;
        g_windowManager->Create(0, 0, 1200, 800);
        g_inputManager = new InputManager;
        g_propFont = new Font;
        g_propFont->Create("Sans", 8);
        g_mainFont = new Font;
        g_mainFont->Create("Monospace", 10, true);
        InitialiseTimer();
        gui = new GuiManager;
        gui->BuildWidgetTree();
        manager = InstallDocViewManager(home.c_str());
        bar = InstallFindBar();
        InstallResultsViews();
        // The results view is looked up by name after the views are installed; dynamic_cast gives
        // null if the widget is missing or has another type.
        results = dynamic_cast<ResultsView*>(gui->FindByName("SearchResultsView"));
        gui->SetRect(0, 0, 1200, 800);
        // Both files are written once, while the shared world is constructed, and every iteration
        // reuses them.
        replacePath = WriteSource(home, "replace.c", 100000);
        findPath = WriteSource(home, "find.c", 2000000);
    }
    ~FindWorld()
    {
        std::string command = "rm -rf '" + home + "'";
        if (system(command.c_str()) != 0)
            fprintf(stderr, "could not remove %s\n", home.c_str());
    }

    Document* Activate(const std::string& path)
    {
        manager->OpenAndActivate(path.c_str());
        // This returns the document of whichever view is current once OpenAndActivate has run.
        return manager->CurrentView()->GetDocument();
    }

    std::string home;
    std::string replacePath;
    std::string findPath;
    GuiManager* gui;
    DocViewManager* manager;
    FindBar* bar;
    ResultsView* results;
};

FindWorld& World()
{
    // The world is a function-local static, built on first use and shared by every benchmark, so
    // the documents and the results view carry their state from one benchmark to the next.
    static FindWorld world;
    return world;
}

void BM_ReplaceAllCommonWord100kLines(benchmark::State& state)
{
    FindWorld& world = World();
    Document* document = world.Activate(world.replacePath);
    world.bar->SetMode(1);
    world.bar->m_findBox->SetText("value");
    world.bar->m_replaceBox->SetText("amount");
    // With regular expressions off, "value" is matched as plain text and replaced with "amount".
    world.bar->m_regExp->m_isOn = false;
    for (auto _ : state) {
        world.bar->ReplaceAllInDoc();
        state.PauseTiming();
        // The status message is checked outside the timing, and any other text ends the run with
        // that message as the error.
        if (std::strcmp(g_statusBar->GetMessage(), "100000 replacements made") != 0)
            state.SkipWithError(g_statusBar->GetMessage());
        // A single undo brings back all the replacements, so each timed pass again has every line
        // to change.
        document->UndoOrRedoCommand(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReplaceAllCommonWord100kLines)->Unit(benchmark::kMillisecond)->Iterations(5);

// From the document's start (arg 0) or its middle (arg 1), where the wrap
// searches the first half again.
void BM_FindNextNoMatch2MLines(benchmark::State& state)
{
    FindWorld& world = World();
    Document* document = world.Activate(world.findPath);
    world.bar->SetMode(0);
    world.bar->m_findBox->SetText("needle_that_is_nowhere");
    for (auto _ : state) {
        state.PauseTiming();
        document->SetCursor(0, state.range(0) ? document->GetLineCount() / 2 : 0, false);
        state.ResumeTiming();
        int found = world.bar->FindInDoc();
        // A positive count or any status other than "No match found" ends the run with an error.
        if (found > 0 || std::strcmp(g_statusBar->GetMessage(), "No match found") != 0)
            state.SkipWithError("expected no match");
    }
}
BENCHMARK(BM_FindNextNoMatch2MLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Long output: 100,000 result lines appended, then one frame drawn while
// scrolling through the middle of them.
void FillResults(ResultsView* view)
{
    char text[64];
    view->Clear();
    // Each of the 100,000 lines gets its own line number from 1 upward, and all of them carry the
    // same file path.
    for (int i = 1; i <= 100000; ++i) {
        snprintf(text, sizeof(text), " %d: result line of a search", i);
        view->AppendLine(text, "/src/project/file.c", i);
    }
}

void BM_ResultsViewAppend100kLines(benchmark::State& state)
{
    for (auto _ : state)
        FillResults(World().results);
}
BENCHMARK(BM_ResultsViewAppend100kLines)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ResultsViewRenderWhileScrolling(benchmark::State& state)
{
    ResultsView* view = World().results;
    // The view is filled only when it holds no more than 100,000 lines, so a fill left by the
    // append benchmark is reused.
    if (view->LineCount() <= 100000)
        FillResults(view);
    int step = 0;
    for (auto _ : state) {
        // Three lines a frame through lines 50,000 to 80,000, then back.
        float line = 50000.0f + 3.0f * (step++ % 10000);
        view->m_vScrollPos = view->m_vScrollTarget = line * view->m_lineHeight;
        view->Render();
    }
}
BENCHMARK(BM_ResultsViewRenderWhileScrolling)->Unit(benchmark::kMicrosecond);

}  // namespace
