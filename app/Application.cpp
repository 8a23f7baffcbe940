#include "app/Application.h"

#include "core/Clock.h"
#include "core/StartUp.h"
#include "platform/ConfigFile.h"
#include "core/FatalAssert.h"
#include "app/CommandLineArguments.h"
#include "app/CommandLineFiles.h"
#include "app/MainLoop.h"
#include "gui/GuiManager.h"
#include "document/DocView.h"
#include "document/LanguageLoader.h"
#include "workspace/MarkGutterSource.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/UiScale.h"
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
#include "platform/system/SystemFontMatchCache.h"
#include "workspace/DocViewManager.h"
#include "workspace/EditorServices.h"
#include "workspace/FindSetup.h"
#include "workspace/RecentFiles.h"
#include "workspace/RecoveryJournal.h"
#include "workspace/WorkspaceSetup.h"
#include "scripting/Debugger.h"
#include "scripting/PythonBridge.h"

#include <climits>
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

// The program's own files lie beside the binary, or under PREFIX/share/vellix
// when it is installed; the working directory stays the user's, against which
// every path the user gives is read.
void CreateResourceManager()
{
    char directory[ResourceManager::kMaxBasePath];
    if (!GetDataBase(directory, sizeof(directory)))
        directory[0] = 0;
    g_resourceManager = new ResourceManager((std::string(directory) + "/data").c_str());
}

bool CreateWindow(bool singleInstance)
{
    g_windowManager = new WindowManager;
    g_windowManager->m_singleInstance = singleInstance;
    int left = g_widgetHistory->GetInt("MainWindowLeft", -1);
    int top = g_widgetHistory->GetInt("MainWindowTop", -1);
    const int kUnset = INT_MIN;
    int width = g_widgetHistory->GetInt("MainWindowWidth", kUnset);
    int height = g_widgetHistory->GetInt("MainWindowHeight", kUnset);
    bool maximised = g_widgetHistory->GetInt("MainWindowMaximised", 1) != 0;
    bool created = g_windowManager->CreateHidden(left, top, width == kUnset ? 800 : width,
                                                 height == kUnset ? 600 : height);
    // The scale reads the X server's resources through the window's connection;
    // a size that was not remembered is 800 x 600 at 96 dpi, in the scale's pixels.
    InitialiseUiScale();
    if (created && (width == kUnset || height == kUnset) && GetUiScale() != 1.0f)
        g_windowManager->ChangeSize(width == kUnset ? Scaled(800) : width,
                                    height == kUnset ? Scaled(600) : height);
    if (created)
        g_windowManager->Show();
    FatalAssert(created, "WindowManager::Create: couldn't create the main window");
    if (created && maximised)
        g_windowManager->ShowMaximised(true);
    return created;
}

void CreateFonts()
{
    SystemUseFontMatchCache();  // fontconfig's configuration is read only when a font changed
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

// Opens the command line's files in order (the last one current), each with
// the cursor at its place, a name that does not exist yet as a new document,
// and reads standard input into a new document for "-". Later starts hand
// their files to the same opener.
void OpenCommandLineFiles(const CommandLineArguments& arguments)
{
    InstallCommandLineFiles();
    for (const FileArgument& file : arguments.files)
        CommandLineFiles::OpenAt(file.path.c_str(), file.line, file.column, true);
    if (arguments.readStdin)
        OpenStandardInput();
}

}  // namespace

int ApplicationMain(const CommandLineArguments& arguments)
{
    CreateResourceManager();
    TraceStartStep("resources");
    g_keyboardShortcutManager = new KeyboardShortcutManager;
    TraceStartStep("keys");
    g_mainLoop = new MainLoop;
    CreateSettings();
    TraceStartStep("settings");
    bool windowCreated = CreateWindow(!arguments.newInstance);
    TraceStartStep("window");
    g_inputManager = new InputManager;
    CreateFonts();
    TraceStartStep("fonts");
    InitialiseTimer();
    GetProfiler().StartPeriods();
    new GuiManager;  // installs itself as g_guiManager
    TraceStartStep("gui manager");
    LoadLanguages();  // what chooses a language; the rest as a language is first used
    RunAfterFirstFrame(CompleteAllLanguages);
    TraceStartStep("syntax files");
    StartMarkKeepers();
    new Debugger;  // the receiver "Debugger"; installs itself as g_debugger
    g_fileUpdateWatcher.Initialise();
    TraceStartStep("marks, debugger, watcher");
    LoadRecentFiles();
    TraceStartStep("recent files");
    g_guiManager->BuildWidgetTree();
    TraceStartStep("widget tree");
    InstallEditorServices();
    InstallFindWidgets();
    TraceStartStep("services, find widgets");
    // The DocViewManager takes its place in the tree, reopens the files of the last
    // run and makes an untitled document when none is open; the command line's
    // files then take the untitled one's place.
    SetUpWorkspace(nullptr);
    TraceStartStep("workspace");
    OpenCommandLineFiles(arguments);
    TraceStartStep("command-line files");
    StartScripting();  // the receiver "Script", which runs the start-up scripts
    TraceStartStep("scripting");
    if (!windowCreated)
        return 1;
    // Offers back the unsaved work of a run that was killed, then journals this run's.
    StartRecoveryJournal(g_docViewManager);
    TraceStartStep("recovery journal");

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
