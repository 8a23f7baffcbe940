#include "platform/system/SystemXWindow.h"

#include "platform/system/SystemXPresent.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Interned in one request as the connection opens; WM_PROTOCOLS is among them
// so that setting the window's protocols asks the server nothing more.
enum AtomIndex {
    kWmProtocols,
    kWmDeleteWindow,
    kNetWmPing,
    kNetWmName,
    kUtf8String,
    kNetWmIcon,
    kNetWmPid,
    kNetWorkArea,
    kNetWmWindowType,
    kNetWmWindowTypeNormal,
    kNetWmState,
    kNetWmStateMaximisedVert,
    kNetWmStateMaximisedHorz,
    kAtomCount
};

const char* kAtomNames[kAtomCount] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "_NET_WM_PING",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_NET_WM_ICON",
    "_NET_WM_PID",
    "_NET_WORKAREA",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_STATE",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
};

Display* g_display = nullptr;
Window g_window = 0;
Atom g_atoms[kAtomCount] = {};
bool g_mapRequested = false;
bool g_mapped = false;
// Events read here and not yet handed to SDL, oldest first.
std::vector<XEvent> g_held;
XSizeHints g_hints = {};
// The window's input: what SDL selects on the windows it makes.
const long kInputMask = FocusChangeMask | EnterWindowMask | LeaveWindowMask | ExposureMask | ButtonPressMask |
                        ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask |
                        PropertyChangeMask | StructureNotifyMask | KeymapStateMask;

// The window is on X11 unless SDL is told to use another driver; SDL is left
// to make it when told to use a visual other than the screen's default.
bool WantsX11()
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    const char* display = getenv("DISPLAY");
    return (!driver || !*driver || strcmp(driver, "x11") == 0) && display && *display &&
           !getenv("SDL_VIDEO_X11_VISUALID");
}

void SetUtf8Property(Atom property, const char* text)
{
    XChangeProperty(g_display, g_window, property, g_atoms[kUtf8String], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text), static_cast<int>(strlen(text)));
}

void SetCardinals(Atom property, Atom type, const long* values, int count)
{
    XChangeProperty(g_display, g_window, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), count);
}

// Reads what the server sent, keeping every event for SDL; notes the map.
void TakeEvents()
{
    while (XPending(g_display) > 0) {
        XEvent event;
        XNextEvent(g_display, &event);
        if (event.type == MapNotify && event.xmap.window == g_window)
            g_mapped = true;
        g_held.push_back(event);
    }
}

// Waits up to `milliseconds` for the window manager to map the window: until
// then the server drops what is drawn into it.
void WaitForMap(int milliseconds)
{
    if (!g_mapRequested)
        return;
    int fd = ConnectionNumber(g_display);
    for (int waited = 0; !g_mapped && waited < milliseconds; waited += 10) {
        TakeEvents();
        if (g_mapped)
            break;
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 10) < 0 && errno != EINTR)
            break;
    }
}

}  // namespace

bool SystemXOpen()
{
    if (g_display)
        return true;
    if (!WantsX11())
        return false;
    g_display = XOpenDisplay(nullptr);
    if (!g_display)
        return false;
    XInternAtoms(g_display, const_cast<char**>(kAtomNames), kAtomCount, False, g_atoms);
    return true;
}

Display* SystemXDisplay()
{
    return g_display;
}

SystemRect SystemXDesktopRect()
{
    int screen = DefaultScreen(g_display);
    SystemRect rect{0, 0, DisplayWidth(g_display, screen), DisplayHeight(g_display, screen)};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(g_display, RootWindow(g_display, screen), g_atoms[kNetWorkArea], 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count >= 4) {
        const long* area = reinterpret_cast<const long*>(data);
        if (area[2] > 0 && area[3] > 0)
            rect = SystemRect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                              static_cast<int>(area[3])};
    }
    if (data)
        XFree(data);
    return rect;
}

bool SystemXCreateWindow(const char* title, int x, int y, int width, int height)
{
    if (!g_display || g_window)
        return false;
    int screen = DefaultScreen(g_display);
    XSetWindowAttributes attributes = {};
    // No background: nothing is painted before the first frame arrives.
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.event_mask = kInputMask;
    g_window = XCreateWindow(g_display, RootWindow(g_display, screen), x, y, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
    if (!g_window)
        return false;
    char instance[] = "vellix";
    char className[] = "Vellix";
    XClassHint classHint{instance, className};
    XWMHints wmHints = {};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    g_hints.flags = USPosition | PPosition;
    g_hints.x = x;
    g_hints.y = y;
    XSetWMProperties(g_display, g_window, nullptr, nullptr, nullptr, 0, &g_hints, &wmHints, &classHint);
    SystemXSetTitle(title);
    Atom protocols[2] = {g_atoms[kWmDeleteWindow], g_atoms[kNetWmPing]};
    XSetWMProtocols(g_display, g_window, protocols, 2);
    long pid = getpid();
    SetCardinals(g_atoms[kNetWmPid], XA_CARDINAL, &pid, 1);
    long normal = static_cast<long>(g_atoms[kNetWmWindowTypeNormal]);
    SetCardinals(g_atoms[kNetWmWindowType], XA_ATOM, &normal, 1);
    return true;
}

unsigned long SystemXWindowId()
{
    return g_window;
}

void SystemXSetWindowSize(int width, int height)
{
    if (g_window)
        XResizeWindow(g_display, g_window, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void SystemXSetMinimumSize(int width, int height)
{
    if (!g_window)
        return;
    g_hints.flags |= PMinSize;
    g_hints.min_width = width;
    g_hints.min_height = height;
    XSetWMNormalHints(g_display, g_window, &g_hints);
}

void SystemXSetIcon(const uint32_t* pixels, int width, int height)
{
    if (!g_window || width <= 0 || height <= 0)
        return;
    // The property holds the size, then one pixel per long.
    std::vector<long> icon(2 + static_cast<size_t>(width) * height);
    icon[0] = width;
    icon[1] = height;
    for (size_t i = 0; i + 2 < icon.size(); ++i)
        icon[i + 2] = static_cast<long>(pixels[i]);
    SetCardinals(g_atoms[kNetWmIcon], XA_CARDINAL, icon.data(), static_cast<int>(icon.size()));
}

void SystemXSetTitle(const char* title)
{
    if (!g_window)
        return;
    // Both names in UTF-8, as SDL sets them.
    SetUtf8Property(g_atoms[kNetWmName], title);
    SetUtf8Property(XA_WM_NAME, title);
}

void SystemXShowWindow()
{
    if (!g_window || g_mapRequested)
        return;
    g_mapRequested = true;
    XMapRaised(g_display, g_window);
    XFlush(g_display);
}

void SystemXMaximise(bool maximise)
{
    if (!g_window)
        return;
    Atom states[2] = {g_atoms[kNetWmStateMaximisedVert], g_atoms[kNetWmStateMaximisedHorz]};
    if (!g_mapRequested) {
        long values[2] = {static_cast<long>(states[0]), static_cast<long>(states[1])};
        SetCardinals(g_atoms[kNetWmState], XA_ATOM, values, maximise ? 2 : 0);
        return;
    }
    // A shown window asks the window manager, which owns the state from then on.
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = g_window;
    event.xclient.message_type = g_atoms[kNetWmState];
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximise ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(states[0]);
    event.xclient.data.l[2] = static_cast<long>(states[1]);
    event.xclient.data.l[3] = 1;  // a request of an application
    XSendEvent(g_display, DefaultRootWindow(g_display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(g_display);
}

bool SystemXPresent(const uint32_t* pixels, int pitch, int width, int height)
{
    if (!g_window)
        return false;
    WaitForMap(500);
    SystemRect whole{0, 0, width, height};
    return SystemXPutRectsOn(g_display, g_window, const_cast<uint32_t*>(pixels), pitch * 4, width, height,
                             &whole, 1);
}

bool SystemXPassOn(Display* sdlDisplay)
{
    if (!g_display)
        return false;
    TakeEvents();
    if (g_held.empty())
        return false;
    for (XEvent& event : g_held)
        event.xany.display = sdlDisplay;
    // Xlib puts events back only at the head of a queue. What SDL has not read
    // yet (events passed on earlier, and what its own connection has received
    // by now, such as a new keyboard map that a passed key needs) is taken out
    // and goes back first, so that SDL reads everything in the order it came.
    std::vector<XEvent> ordered;
    for (int queued = XEventsQueued(sdlDisplay, QueuedAfterReading); queued > 0; --queued) {
        ordered.emplace_back();
        XNextEvent(sdlDisplay, &ordered.back());
    }
    ordered.insert(ordered.end(), g_held.begin(), g_held.end());
    g_held.clear();
    for (size_t i = ordered.size(); i-- > 0;)
        XPutBackEvent(sdlDisplay, &ordered[i]);
    return true;
}

int SystemXConnectionFd()
{
    return g_display ? ConnectionNumber(g_display) : -1;
}
