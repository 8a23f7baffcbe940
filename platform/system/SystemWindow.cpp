#include "platform/system/SystemWindow.h"

#include "core/Clock.h"
#include "core/StartUp.h"
#include "platform/system/SystemEventWait.h"
#include "platform/system/SystemEventWake.h"
#include "platform/system/SystemKeys.h"
#include "platform/system/SystemMessageBox.h"
#include "platform/system/SystemSdlLibrary.h"
#include "platform/system/SystemWindowClass.h"
#include "platform/system/SystemXPresent.h"
#include "platform/system/SystemXWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SDL_Window* g_window = nullptr;
SDL_Cursor* g_cursors[4] = {};
// On X11 the window is first the program's own (SystemXWindow) and SDL takes
// it over after the first frame: true from the window's making until then.
bool g_ownXWindow = false;
// What the program asked of its own window, compared with what SDL finds.
int g_askedWidth = 0;
int g_askedHeight = 0;
int g_minimumWidth = 0;
int g_minimumHeight = 0;
bool g_askedMaximised = false;
// SDL's X connection once it has taken the own window over.
Display* g_sdlDisplay = nullptr;

struct QueuedMessage {
    WindowMessage message;
    std::string text;
};
std::deque<QueuedMessage> g_queue;
// Holds the text of the message last handed out, valid until the next poll.
std::string g_currentText;
// The surface last presented to and whether it still holds what was presented.
SDL_Surface* g_presentedSurface = nullptr;
bool g_surfaceCurrent = false;
// Whether a frame was put on the X window without the surface (the first one).
bool g_presentedDirectly = false;
// The arrival time of the event being translated, in seconds of GetHighResTime.
double g_eventTime = 0.0;
// Waits on X that ended with nothing, in a row since the last arrival. After
// two the events are taken without asking SDL to read the connection again:
// nothing came, and the one look after an arrival lets SDL finish what it
// holds back (a focus change it reports a moment later).
int g_quietWaits = 0;
// The cursor shape last set, -1 for none: setting it again costs a request.
int g_cursorShape = -1;

void Queue(WindowMessageType type, int code = 0, int x = 0, int y = 0, const char* text = nullptr)
{
    QueuedMessage queued;
    queued.message.type = type;
    queued.message.code = code;
    queued.message.x = x;
    queued.message.y = y;
    queued.message.altHeld = (SDL_GetModState() & KMOD_ALT) != 0;
    queued.message.time = g_eventTime;
    if (text)
        queued.text = text;
    g_queue.push_back(queued);
}

// SDL stamps events in milliseconds of its own clock; this turns the stamp
// into the program's clock by the age of the event now.
double ArrivalTime(Uint32 timestamp)
{
    Uint32 age = SDL_GetTicks() - timestamp;
    double now = GetHighResTime();
    return age < 60000 ? now - age / 1000.0 : now;
}

// The control character that a key-down types, as the Windows message loop makes it; 0 for none.
int ControlCharacterOfKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

void TranslateKey(const SDL_KeyboardEvent& key)
{
    int code = SystemVirtualKey(key.keysym.sym, key.keysym.scancode);
    if (code == 0)
        return;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    bool system = alt || code == 121;  // F10 is a system key, as on Windows
    if (key.type == SDL_KEYUP) {
        Queue(system ? WindowMessageType::SysKeyUp : WindowMessageType::KeyUp, code);
        return;
    }
    Queue(system ? WindowMessageType::SysKeyDown : WindowMessageType::KeyDown, code);
    if (int ch = ControlCharacterOfKey(key.keysym.sym))
        Queue(system ? WindowMessageType::SysChar : WindowMessageType::Char, ch);
}

void TranslateText(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        Queue(WindowMessageType::Char, *p);
}

int ButtonOf(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return MouseLeft;
    case SDL_BUTTON_MIDDLE:
        return MouseMiddle;
    case SDL_BUTTON_RIGHT:
        return MouseRight;
    default:
        return -1;
    }
}

void TranslateWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Queue(WindowMessageType::SetFocus);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Queue(WindowMessageType::KillFocus);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Queue(WindowMessageType::Close);
        break;
    case SDL_WINDOWEVENT_MOVED:
        Queue(WindowMessageType::Move, 0, event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Queue(WindowMessageType::Size, 0, event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        Queue(WindowMessageType::Maximised);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        Queue(WindowMessageType::Restored);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        g_surfaceCurrent = false;
        Queue(WindowMessageType::Exposed);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // Leaving the window with no button held means crossing its frame; while
        // a button is held the mouse is captured and keeps reporting positions.
        if (SDL_GetMouseState(nullptr, nullptr) == 0)
            Queue(WindowMessageType::NcMouseMove);
        break;
    default:
        break;
    }
}

void Translate(const SDL_Event& event)
{
    g_eventTime = ArrivalTime(event.common.timestamp);
    if (event.type == SystemWakeEventType() && event.type != 0) {
        SystemWakeEventTaken();
        Queue(WindowMessageType::Wake);
        return;
    }
    switch (event.type) {
    case SDL_QUIT:
        Queue(WindowMessageType::Close);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text.text);
        break;
    case SDL_MOUSEMOTION:
        Queue(WindowMessageType::MouseMove, 0, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = ButtonOf(event.button.button);
        if (button >= 0)
            Queue(event.type == SDL_MOUSEBUTTONDOWN ? WindowMessageType::ButtonDown
                                                    : WindowMessageType::ButtonUp,
                  button, event.button.x, event.button.y);
        break;
    }
    case SDL_MOUSEWHEEL: {
        int notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches)
            Queue(WindowMessageType::MouseWheel, notches * 120);
        break;
    }
    case SDL_DROPFILE:
        if (event.drop.file) {
            Queue(WindowMessageType::DropFile, 0, 0, 0, event.drop.file);
            SDL_free(event.drop.file);
        }
        break;
    default:
        break;
    }
}

// Maps a new block in with one call rather than one fault per page as it is
// first written: about half the cost. Only advice: older systems skip it.
void Prefault(void* pixels, size_t size)
{
#ifdef MADV_POPULATE_WRITE
    uintptr_t start = reinterpret_cast<uintptr_t>(pixels) & ~static_cast<uintptr_t>(4095);
    madvise(reinterpret_cast<void*>(start), size + (reinterpret_cast<uintptr_t>(pixels) - start),
            MADV_POPULATE_WRITE);
#else
    (void)pixels;
    (void)size;
#endif
}

bool ProgramOnPath(const char* name)
{
    const char* path = getenv("PATH");
    if (!path)
        return false;
    for (const char* at = path;;) {
        const char* end = strchr(at, ':');
        std::string folder(at, end ? static_cast<size_t>(end - at) : strlen(at));
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
        if (!end)
            return false;
        at = end + 1;
    }
}

// SDL asks libdbus for the session bus as it starts. With no bus named in the
// environment and none at $XDG_RUNTIME_DIR/bus, libdbus starts "dbus-launch"
// to find one; where that program is not installed, the attempt can only fail
// and costs a new process during start-up. It is then told at once that there
// is no session bus (for this process only: the variable is removed again).
bool SkipSessionBusLaunch()
{
    if (getenv("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0)
        return false;
    return !ProgramOnPath("dbus-launch");
}

// The folder of the program's caches: $XDG_CACHE_HOME, or ~/.cache.
std::string CacheFolder()
{
    const char* cache = getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return cache;
    const char* home = getenv("HOME");
    return home && *home ? std::string(home) + "/.cache" : std::string();
}

// When SDL opens the input method, libX11 reads the keyboard's compose table:
// half a megabyte of text in a UTF-8 locale, about half of SDL's start. Given
// a folder of the user's own, it keeps the table there ready-made and maps it
// in on later starts (it checks that the table's file has not changed). Used
// only while SDL starts and when the user named no folder; libX11 keeps no
// such cache for root. True when the variable was set.
bool UseComposeCache()
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    const char* display = getenv("DISPLAY");
    if (getenv("XCOMPOSECACHE") || geteuid() == 0 || (driver && strcmp(driver, "x11") != 0) || !display ||
        !*display)
        return false;
    std::string base = CacheFolder();
    if (base.empty())
        return false;
    std::string folder = base + "/Vellix";
    mkdir(base.c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    folder += "/compose";
    mkdir(folder.c_str(), 0700);
    struct stat details;
    if (stat(folder.c_str(), &details) != 0 || !S_ISDIR(details.st_mode))
        return false;
    setenv("XCOMPOSECACHE", folder.c_str(), 1);
    return true;
}

// Opens SDL and starts its video.
bool StartSdlVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    std::string error;
    if (!LoadSdlLibrary(&error)) {
        fprintf(stderr, "Vellix: %s\n", error.c_str());
        return false;
    }
    // The X11 class of the window (WM_CLASS), read by SDL when it creates the window.
    setenv("SDL_VIDEO_X11_WMCLASS", "Vellix", 0);
    // The back buffer is drawn in software and copied whole: the plain window
    // surface does that copy without an OpenGL detour, which costs CPU at every
    // flip on machines whose GL is itself software.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // An editor left open must not keep the screen saver and display power
    // saving away, as SDL does by default for games.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_DEFAULT);
    bool noSessionBus = SkipSessionBusLaunch();
    if (noSessionBus)
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    bool composeCache = UseComposeCache();
    int started = SDL_Init(SDL_INIT_VIDEO);
    if (noSessionBus)
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (composeCache)
        unsetenv("XCOMPOSECACHE");  // programs started from the editor do as they would
    if (started != 0) {
        fprintf(stderr, "Vellix: SDL video could not start: %s\n", SDL_GetError());
        return false;
    }
    // SDL falls back to a driver without a screen when no display answers; the
    // program runs that way only when asked to, not invisibly by accident.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = getenv("SDL_VIDEODRIVER");
    bool headless = driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
    if (headless && !(asked && strcmp(asked, driver) == 0)) {
        fprintf(stderr,
                "Vellix: no display to show the window on (SDL_VIDEODRIVER=offscreen runs without one)\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SystemRegisterWakeEvent();
    return true;
}

// What every new SDL window gets: the default cursor, dropped files, text input
// and ownership of message boxes.
void PrepareSdlWindow()
{
    g_cursorShape = -1;
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_StartTextInput();
    SystemSetMessageBoxOwner(g_window);
}

// SDL takes the program's own X window over. It reads the window's place and
// size as they are now; what the window manager changed since the window was
// asked for is reported as the messages SDL would have sent.
void TakeOverOwnWindow()
{
    g_ownXWindow = false;
    if (!StartSdlVideo())
        exit(1);
    g_window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(SystemXWindowId()));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!g_window || !SDL_GetWindowWMInfo(g_window, &info) || info.subsystem != SDL_SYSWM_X11) {
        fprintf(stderr, "Vellix: SDL could not take the window over: %s\n", SDL_GetError());
        exit(1);
    }
    g_sdlDisplay = info.info.x11.display;
    SystemXPassOn(g_sdlDisplay);  // what came before the take-over
    SDL_SetWindowResizable(g_window, SDL_TRUE);
    if (g_minimumWidth > 0)
        SDL_SetWindowMinimumSize(g_window, g_minimumWidth, g_minimumHeight);
    PrepareSdlWindow();
    int width = 0, height = 0;
    SDL_GetWindowSize(g_window, &width, &height);
    if (width != g_askedWidth || height != g_askedHeight)
        Queue(WindowMessageType::Size, 0, width, height);
    int x = 0, y = 0;
    SDL_GetWindowPosition(g_window, &x, &y);
    Queue(WindowMessageType::Move, 0, x, y);
    g_surfaceCurrent = false;
    Queue(WindowMessageType::Exposed);
    TraceStartStep("SDL took the window over");
}

// SDL for a call that needs it: on the program's own window, SDL takes it over
// first. False when there is no SDL window.
bool SdlReady()
{
    if (g_ownXWindow)
        TakeOverOwnWindow();
    return g_window != nullptr;
}

// The other X connection a wait watches: the own window's, which still
// receives what is sent to the client that made the window.
int OwnConnectionFd()
{
    return SystemXDisplay() ? SystemXConnectionFd() : -1;
}

}  // namespace

bool SystemVideoInit()
{
    if (g_ownXWindow || SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // On X11 SDL is opened once the first frame is on screen.
    if (SystemXOpen()) {
        SystemOpenWakeFd();
        return true;
    }
    return StartSdlVideo();
}

SystemRect SystemDesktopRect()
{
    if (SystemXDisplay() && !g_window)
        return SystemXDesktopRect();
    SystemRect rect;
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 || SDL_GetDisplayBounds(0, &bounds) == 0) {
        rect.x = bounds.x;
        rect.y = bounds.y;
        rect.width = bounds.w;
        rect.height = bounds.h;
    } else {
        rect.width = 1024;
        rect.height = 768;
    }
    return rect;
}

bool SystemCreateWindow(const char* title, int x, int y, int width, int height)
{
    if (!SystemVideoInit())
        return false;
    g_presentedDirectly = false;
    g_askedWidth = width;
    g_askedHeight = height;
    if (SystemXDisplay() && !g_window && !g_ownXWindow) {
        g_ownXWindow = SystemXCreateWindow(title, x, y, width, height);
        if (!g_ownXWindow)
            fprintf(stderr, "Vellix: the window could not be created\n");
        return g_ownXWindow;
    }
    if (!SdlReady() && !StartSdlVideo())
        return false;
    if (g_window) {
        SystemSetMessageBoxOwner(nullptr);
        SDL_DestroyWindow(g_window);
    }
    g_presentedSurface = nullptr;
    g_presentedDirectly = false;
    g_window = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!g_window) {
        fprintf(stderr, "Vellix: the window could not be created: %s\n", SDL_GetError());
        return false;
    }
    SystemSetWindowClass(g_window);  // before the window is shown, as window managers expect
    PrepareSdlWindow();
    return true;
}

bool SystemHasWindow()
{
    return g_window != nullptr || g_ownXWindow;
}

void SystemSetWindowSize(int width, int height)
{
    g_askedWidth = width;
    g_askedHeight = height;
    if (g_ownXWindow)
        SystemXSetWindowSize(width, height);
    else if (g_window)
        SDL_SetWindowSize(g_window, width, height);
}

void SystemShowWindow()
{
    if (g_ownXWindow)
        SystemXShowWindow();
    else if (g_window)
        SDL_ShowWindow(g_window);
}

void SystemSetWindowIcon(const uint32_t* pixels, int width, int height)
{
    if (g_ownXWindow) {
        SystemXSetIcon(pixels, width, height);
        return;
    }
    if (!g_window)
        return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon)
        return;
    SDL_SetWindowIcon(g_window, icon);
    SDL_FreeSurface(icon);
}

void SystemPresent(const uint32_t* pixels, int pitch, int width, int height)
{
    if (g_ownXWindow) {
        if (SystemXPresent(pixels, pitch, width, height)) {
            g_presentedDirectly = true;
            return;
        }
        TakeOverOwnWindow();  // a screen that takes other pixels: SDL converts them
    }
    if (!g_window)
        return;
    // The first frame goes straight to the X window: making the window surface
    // (shared memory, filled page by page) and waiting for the server to copy
    // it would hold the first sight of the window back. Later frames use the
    // surface, which takes changed parts cheaply.
    SystemRect whole{0, 0, width, height};
    if (!g_presentedSurface && !g_presentedDirectly &&
        SystemXPutRects(g_window, const_cast<uint32_t*>(pixels), pitch * 4, width, height, &whole, 1)) {
        g_presentedDirectly = true;
        g_surfaceCurrent = false;
        return;
    }
    SDL_Surface* target = SDL_GetWindowSurface(g_window);
    if (!target)
        return;
    if (target != g_presentedSurface)
        Prefault(target->pixels, static_cast<size_t>(target->pitch) * target->h);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                             pitch * 4, SDL_PIXELFORMAT_RGB888);
    if (!source)
        return;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Rect area{0, 0, width, height};
    SDL_BlitSurface(source, &area, target, &area);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(g_window);
    g_presentedSurface = target;
    g_surfaceCurrent = true;
}

bool SystemPresentRects(const uint32_t* pixels, int pitch, int width, int height, const SystemRect* rects,
                        int count)
{
    if (g_ownXWindow)
        return false;  // presented whole
    if (!g_window)
        return true;
    SDL_Surface* target = SDL_GetWindowSurface(g_window);
    // Only a surface that still shows what was presented, in the back buffer's
    // own pixel layout, can take parts: anything else is presented whole.
    if (!target || target != g_presentedSurface || !g_surfaceCurrent ||
        target->format->format != SDL_PIXELFORMAT_RGB888 || target->w < width || target->h < height)
        return false;
    if (count <= 0)
        return true;
    SDL_Rect areas[64];
    SystemRect sent[64];
    long long area = 0;
    int used = 0;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
        return false;
    for (int i = 0; i < count && used < 64; ++i) {
        int left = rects[i].x < 0 ? 0 : rects[i].x;
        int top = rects[i].y < 0 ? 0 : rects[i].y;
        int right = rects[i].x + rects[i].width > width ? width : rects[i].x + rects[i].width;
        int bottom = rects[i].y + rects[i].height > height ? height : rects[i].y + rects[i].height;
        if (right <= left || bottom <= top)
            continue;
        for (int y = top; y < bottom; ++y)
            memcpy(static_cast<char*>(target->pixels) + static_cast<intptr_t>(y) * target->pitch + left * 4,
                   pixels + static_cast<intptr_t>(y) * pitch + left, static_cast<size_t>(right - left) * 4);
        areas[used] = SDL_Rect{left, top, right - left, bottom - top};
        sent[used++] = SystemRect{left, top, right - left, bottom - top};
        area += static_cast<long long>(right - left) * (bottom - top);
    }
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
    // A small area goes with the request and nothing waits; a large one through
    // SDL's shared memory, which waits for the server once.
    const long long kDirectArea = 16384;
    if (used > 0 && (area > kDirectArea || !SystemXPutRects(g_window, static_cast<uint32_t*>(target->pixels),
                                                            target->pitch, target->w, target->h, sent, used)))
        SDL_UpdateWindowSurfaceRects(g_window, areas, used);
    return true;
}

// SDL_PollEvent reads the connection first; after quiet waits what SDL
// already queued (a wake) is taken without that.
bool NextSdlEvent(SDL_Event* event)
{
    if (g_quietWaits >= 2)
        return SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    return SDL_PollEvent(event) != 0;
}

// SDL takes the own window over once the first frame is on it; until then
// there is nothing to poll.
bool ReadyToPoll()
{
    if (g_ownXWindow && g_presentedDirectly)
        TakeOverOwnWindow();
    if (g_ownXWindow)
        return false;
    if (g_sdlDisplay && SystemXPassOn(g_sdlDisplay))
        g_quietWaits = 0;
    return true;
}

bool SystemPollMessage(WindowMessage* message)
{
    SDL_Event event;
    if (g_queue.empty() && ReadyToPoll())
        while (g_queue.empty() && SDL_WasInit(SDL_INIT_VIDEO) && NextSdlEvent(&event))
            Translate(event);
    if (g_queue.empty())
        return false;
    g_currentText = g_queue.front().text;
    *message = g_queue.front().message;
    message->text =
        g_queue.front().message.type == WindowMessageType::DropFile ? g_currentText.c_str() : nullptr;
    g_queue.pop_front();
    return true;
}

void SystemWaitForEvent(int milliseconds)
{
    if (!ReadyToPoll())
        return;  // the own window before its first frame: nothing to wait for
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (!g_queue.empty())
            return;
        SystemWaitResult waited =
            SystemWaitOnX(g_window, SystemWakeEventFd(), OwnConnectionFd(), milliseconds);
        if (waited != SystemWaitResult::NotOnX) {
            g_quietWaits = waited == SystemWaitResult::TimedOut ? g_quietWaits + 1 : 0;
            return;
        }
        g_quietWaits = 0;
        if (milliseconds < 0)
            SDL_WaitEvent(nullptr);
        else
            SDL_WaitEventTimeout(nullptr, milliseconds);
    } else if (milliseconds > 0) {
        SDL_Delay(milliseconds);
    }
}

void SystemSetWindowTitle(const char* title)
{
    if (g_ownXWindow)
        SystemXSetTitle(title);
    else if (g_window)
        SDL_SetWindowTitle(g_window, title);
}

void SystemSetWindowMinimumSize(int width, int height)
{
    g_minimumWidth = width;
    g_minimumHeight = height;
    if (g_ownXWindow)
        SystemXSetMinimumSize(width, height);
    else if (g_window)
        SDL_SetWindowMinimumSize(g_window, width, height);
}

void SystemMaximiseWindow(bool maximise)
{
    g_askedMaximised = maximise;
    if (g_ownXWindow) {
        SystemXMaximise(maximise);
        return;
    }
    if (!g_window)
        return;
    if (maximise)
        SDL_MaximizeWindow(g_window);
    else
        SDL_RestoreWindow(g_window);
}

bool SystemIsWindowMaximised()
{
    if (g_ownXWindow)
        return g_askedMaximised;
    return g_window && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_MAXIMIZED) != 0;
}

void SystemRaiseWindow()
{
    if (!SdlReady())
        return;
    if (SDL_GetWindowFlags(g_window) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(g_window);
    SDL_RaiseWindow(g_window);
}

// The own window's place and the pointer's are not asked for: they only
// decide the cursor's shape, which is set once SDL has the window.
void SystemGetWindowPosition(int* x, int* y)
{
    *x = *y = 0;
    if (g_window)
        SDL_GetWindowPosition(g_window, x, y);
}

void SystemGetWindowFrame(int* border, int* caption)
{
    int top = 0, left = 0, bottom = 0, right = 0;
    // The own window's frame is not known before the window manager has framed
    // it: SDL reads it once it has taken the window over.
    if (!g_ownXWindow && g_window && SDL_GetWindowBordersSize(g_window, &top, &left, &bottom, &right) == 0) {
        *border = left;
        *caption = top > left ? top - left : 0;
        return;
    }
    *border = 0;
    *caption = 0;
}

void SystemCaptureMouse(bool capture)
{
    if (SdlReady())
        SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void SystemGetGlobalMouse(int* x, int* y)
{
    *x = *y = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_GetGlobalMouseState(x, y);
}

void SystemSetCursor(int shape)
{
    static const SDL_SystemCursor kShapes[4] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_IBEAM,
                                                SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS};
    if (shape < 0 || shape > 3 || !SDL_WasInit(SDL_INIT_VIDEO) || shape == g_cursorShape)
        return;
    if (!g_cursors[shape])
        g_cursors[shape] = SDL_CreateSystemCursor(kShapes[shape]);
    if (g_cursors[shape]) {
        SDL_SetCursor(g_cursors[shape]);
        g_cursorShape = shape;
    }
}

char* SystemGetClipboardText()
{
    SdlReady();
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
        return nullptr;
    char* text = SDL_GetClipboardText();
    if (!text)
        return nullptr;
    char* copy = strdup(text);
    SDL_free(text);
    return copy;
}

bool SystemSetClipboardText(const char* text)
{
    SdlReady();
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    return SDL_SetClipboardText(text) == 0;
}

char* SystemGetPrimarySelectionText()
{
    SdlReady();
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasPrimarySelectionText())
        return nullptr;
    char* text = SDL_GetPrimarySelectionText();
    if (!text)
        return nullptr;
    char* copy = strdup(text);
    SDL_free(text);
    return copy;
}

bool SystemSetPrimarySelectionText(const char* text)
{
    SdlReady();
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    return SDL_SetPrimarySelectionText(text) == 0;
}

void* SystemWindowHandle()
{
    return g_window;
}
