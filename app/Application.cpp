#include "app/Application.h"

#include "core/Clock.h"
#include "platform/ConfigFile.h"
#include "core/FatalAssert.h"
#include "app/CommandLineArguments.h"
#include "app/MainLoop.h"
#include "gui/GuiManager.h"
#include "document/DocView.h"
#include "document/LanguageLoader.h"
#include "workspace/MarkGutterSource.h"
#include "gui/KeyboardShortcutManager.h"
#include "platform/FileHelpers.h"
#include "platform/FileUpdateWatcher.h"
#include "platform/Font.h"
#include "platform/HomeDirectory.h"
#include "platform/InputManager.h"
#include "platform/PrintJob.h"
#include "platform/Profiler.h"
#include "platform/ProgramDirectory.h"
#include "platform/ResourceManager.h"
#include "platform/WindowManager.h"
#include "workspace/DocViewManager.h"
#include "workspace/EditorServices.h"
#include "workspace/FindSetup.h"
#include "workspace/RecentFiles.h"
#include "workspace/RecoveryJournal.h"
#include "workspace/WorkspaceSetup.h"
#include "scripting/Debugger.h"
#include "scripting/PythonBridge.h"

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

// The program's own files lie beside the binary; the working directory stays
// the user's, against which every path the user gives is read.
void CreateResourceManager()
{
    char directory[ResourceManager::kMaxBasePath];
    if (!GetProgramDirectory(directory, sizeof(directory)))
        directory[0] = 0;
    g_resourceManager = new ResourceManager((std::string(directory) + "/data").c_str());
}

bool CreateWindow(bool singleInstance)
{
    g_windowManager = new WindowManager;
    g_windowManager->m_singleInstance = singleInstance;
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
    g_mainFont->Create(g_localSettings->GetString("MainFontName", "Monospace"), DocumentFontPoints(), true);
}

void SaveState()
{
    g_widgetHistory->SetInt("MainWindowMaximised", g_windowManager->IsMaximised() ? 1 : 0);
    g_localSettings->Save();
    g_widgetHistory->Save();
    SaveMarkKeepers();
    SaveRecentFiles();
}

// Standard input ("-" on the command line) as a new untitled document.
void OpenStandardInput()
{
    std::string text;
    char buffer[65536];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), stdin)) > 0)
        text.append(buffer, count);
    g_docViewManager->NewUntitled();
    DocView* view = g_docViewManager->CurrentView();
    if (view && view->GetDocument() && !text.empty())
        view->GetDocument()->InsertText(text.c_str());
}

// Opens the command line's files after the first (which SetUpWorkspace opened),
// puts each named position's cursor there, and reads standard input into a new
// document for "-".
void OpenCommandLineFiles(const CommandLineArguments& arguments)
{
    if (!g_docViewManager)
        return;
    for (size_t i = 0; i < arguments.files.size(); ++i) {
        const FileArgument& file = arguments.files[i];
        if (i > 0)
            g_docViewManager->OpenAndActivate(file.path.c_str());
        DocView* view = g_docViewManager->CurrentView();
        if (file.line > 0 && view && view->GetDocument()) {
            std::string line = std::to_string(file.line);
            view->GetDocument()->GotoLine(line.c_str());
        }
    }
    if (arguments.readStdin)
        OpenStandardInput();
}

}  // namespace

int ApplicationMain(const CommandLineArguments& arguments)
{
    const char* path = arguments.files.empty() ? nullptr : arguments.files[0].path.c_str();
    CreateResourceManager();
    g_keyboardShortcutManager = new KeyboardShortcutManager;
    g_mainLoop = new MainLoop;
    CreateSettings();
    bool windowCreated = CreateWindow(!arguments.newInstance);
    g_inputManager = new InputManager;
    CreateFonts();
    InitialiseTimer();
    GetProfiler().StartPeriods();
    new GuiManager;  // installs itself as g_guiManager
    LoadLanguages();
    StartMarkKeepers();
    new Debugger;  // the receiver "Debugger"; installs itself as g_debugger
    g_fileUpdateWatcher.Initialise();
    LoadRecentFiles();
    g_guiManager->BuildWidgetTree();
    InstallEditorServices();
    InstallFindWidgets();
    // The DocViewManager takes its place in the tree, reopens the files of the last
    // run, opens the command-line path and makes an untitled document when none is open.
    SetUpWorkspace(path);
    OpenCommandLineFiles(arguments);
    StartScripting();  // the receiver "Script", which runs the start-up scripts
    if (!windowCreated)
        return 1;
    // Offers back the unsaved work of a run that was killed, then journals this run's.
    StartRecoveryJournal(g_docViewManager);

    g_mainLoop->Run();
    FinishRecoveryJournal();  // the user has answered for every unsaved document

    g_windowManager->StopListening();
    WaitForPrintJob();  // a job being sent is not lost at exit
    SaveState();
    // The widget tree (and with it every document) is freed, unless an open-file
    // dialog's thread still uses the document manager.
    if (!g_docViewManager || g_docViewManager->m_openDialogs.load() == 0)
        delete g_guiManager;
    return 0;
}
