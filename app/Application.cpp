#include "app/Application.h"

#include "core/Clock.h"
#include "platform/ConfigFile.h"
#include "core/FatalAssert.h"
#include "app/MainLoop.h"
#include "gui/GuiManager.h"
#include "document/LanguageLoader.h"
#include "gui/KeyboardShortcutManager.h"
#include "platform/FileHelpers.h"
#include "platform/FileUpdateWatcher.h"
#include "platform/Font.h"
#include "platform/HomeDirectory.h"
#include "platform/InputManager.h"
#include "platform/Profiler.h"
#include "platform/ResourceManager.h"
#include "platform/WindowManager.h"
#include "workspace/EditorServices.h"
#include "workspace/FindSetup.h"
#include "workspace/RecentFiles.h"
#include "workspace/WorkspaceSetup.h"

#include <cstdio>
#include <string>

namespace {

std::string HomeFile(const char* name)
{
    return std::string(GetHomeDirectory()) + "/" + name;
}

void CreateSettings()
{
    g_localSettings = new ConfigFile("LocalSettings", HomeFile("local_settings.txt").c_str());
    g_widgetHistory = new ConfigFile("WidgetHistory", HomeFile("widget_history.txt").c_str());
}

void CreateResourceManager()
{
    char directory[ResourceManager::kMaxBasePath];
    if (!GetCwd(directory, sizeof(directory)))
        directory[0] = 0;
    g_resourceManager = new ResourceManager((std::string(directory) + "/data").c_str());
}

bool CreateWindow()
{
    g_windowManager = new WindowManager;
    int left = g_widgetHistory->GetInt("MainWindowLeft", -1);
    int top = g_widgetHistory->GetInt("MainWindowTop", -1);
    int width = g_widgetHistory->GetInt("MainWindowWidth", 800);
    int height = g_widgetHistory->GetInt("MainWindowHeight", 600);
    bool maximised = g_widgetHistory->GetInt("MainWindowMaximised", 1) != 0;
    bool created = g_windowManager->Create(left, top, width, height);
    FatalAssert(created, "WindowManager::Create: couldn't create the main window");
    if (created && maximised)
        g_windowManager->ShowMaximised(true);
    return created;
}

void CreateFonts()
{
    g_propFont = new Font;
    g_propFont->Create(g_localSettings->GetString("PropFontName", "Sans"),
                       g_localSettings->GetInt("PropFontSize", 8));
    g_mainFont = new Font;
    g_mainFont->Create(g_localSettings->GetString("MainFontName", "Monospace"),
                       g_localSettings->GetInt("MainFontSize", 10), true);
}

void SaveState()
{
    g_widgetHistory->SetInt("MainWindowMaximised", g_windowManager->IsMaximised() ? 1 : 0);
    g_localSettings->Save();
    g_widgetHistory->Save();
    // BookmarksManager: save the bookmarks; Debugger: save the breakpoints (not built yet).
    SaveRecentFiles();
}

}  // namespace

int ApplicationMain(const char* path)
{
    g_keyboardShortcutManager = new KeyboardShortcutManager;
    g_mainLoop = new MainLoop;
    CreateSettings();
    CreateResourceManager();
    bool windowCreated = CreateWindow();
    g_inputManager = new InputManager;
    CreateFonts();
    InitialiseTimer();
    GetProfiler().StartPeriods();
    new GuiManager;  // installs itself as g_guiManager
    LoadLanguages();
    // BookmarksManager, then the Debugger with its BreakpointsManager (not built yet).
    g_fileUpdateWatcher.Initialise();
    LoadRecentFiles();
    g_guiManager->BuildWidgetTree();
    InstallEditorServices();
    InstallFindWidgets();
    // The DocViewManager takes its place in the tree, reopens the files of the last
    // run, opens the command-line path and makes an untitled document when none is open.
    SetUpWorkspace(path);
    // Python receiver "Script", which runs the start-up scripts (not built yet).
    if (!windowCreated)
        return 1;

    g_mainLoop->Run();

    g_windowManager->StopListening();
    SaveState();
    return 0;
}
