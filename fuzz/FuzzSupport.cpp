/*
 * Gives each fuzz target one scratch folder per process, made the first time FuzzScratch is called
 * and removed by the static Scratch's destructor at exit. Making the folder also points the XDG
 * folders into it and selects SDL's offscreen video driver. It also installs handlers that answer
 * every message box as Escape and drop debug output, so code that reads settings or shows dialogs
 * runs inside the sandbox. Input bytes reach the code under test as files written by
 * WriteFuzzFile, and FuzzFailure aborts so that the fuzzer keeps the input. FuzzSetUpGui builds
 * the global settings, window, fonts and input manager once for the widget targets.
 */
#include "FuzzSupport.h"

#include "core/CommandReceiver.h"
#include "core/FatalAssert.h"
#include "platform/ConfigFile.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/ResourceManager.h"
#include "platform/WindowManager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Answers any message box without showing it, as Escape would for that kind of box.
MessageResult AnswerAsEscape(const char*, const char*, MessageKind kind)
{
    return EscapeAnswer(kind);
}

void DropDebugOutput(const char*) {}

std::string MakeScratch()
{
    // An empty TMPDIR counts as unset, so the template falls back to /tmp.
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/vellix-fuzz-XXXXXX";
    // mkdtemp replaces the six X's in place, so afterwards pattern holds the real folder name.
    if (!mkdtemp(pattern.data()))
        FuzzFailure("cannot create the scratch folder");
    for (const char* sub : {"config", "state", "runtime", "home"})
        std::filesystem::create_directories(pattern + "/" + sub);
    // The third argument 1 overwrites inherited values, so the program under test keeps its state
    // only inside the scratch folder.
    setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (pattern + "/state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (pattern + "/runtime").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("VELLIX_MESSAGE_ANSWERS");
    SetReportingHandlers(AnswerAsEscape, DropDebugOutput);
    return pattern;
}

struct Scratch {
    std::string path = MakeScratch();
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::string& FuzzScratch()
{
    // A function-local static, so the folder is made on the first call and its destructor removes
    // it at normal exit; abort in FuzzFailure skips that destructor.
    static Scratch scratch;
    return scratch.path;
}

std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size)
{
    // The name may hold slashes, as in home/opened_files.prj, but the folders in it must already
    // exist.
    std::string path = FuzzScratch() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // The stream is checked after close, so a failed flush also counts as a failure.
    if (!out)
        FuzzFailure("cannot write the input file");
    return path;
}

std::string ReadFuzzFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void FuzzFailure(const char* what)
{
    fprintf(stderr, "fuzz target: %s\n", what);
    abort();
}

const char* FuzzDataDirectory()
{
    return VELLIX_SOURCE_DIR "/data";
}

void FuzzSetUpGui()
{
    // The guard lets every caller share one set of globals; they are never deleted.
    static bool done = false;
    if (done)
        return;
    done = true;
    const std::string& scratch = FuzzScratch();
    g_localSettings = new ConfigFile("LocalSettings", (scratch + "/home/local_settings.txt").c_str());
    g_widgetHistory = new ConfigFile("WidgetHistory", (scratch + "/home/widget_history.txt").c_str());
    g_resourceManager = new ResourceManager(FuzzDataDirectory());
    g_windowManager = new WindowManager;
    if (!g_windowManager->Create(0, 0, 1000, 700))
        FuzzFailure("cannot create the offscreen window");
    g_propFont = new Font;
    g_mainFont = new Font;
    if (!g_propFont->Create("Sans", 8) || !g_mainFont->Create("Monospace", 10, true))
        FuzzFailure("cannot create the fonts");
    g_inputManager = new InputManager;
    // Tells the window procedure the same 1000 x 700 size that the window was created with, as a
    // real resize would.
    WindowMessage size;
    size.type = WindowMessageType::Size;
    size.x = 1000;
    size.y = 700;
    g_windowManager->WindowProcedure(size);
    g_inputManager->AdvanceAt(1.0);
}
