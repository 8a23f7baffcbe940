// The main window before SDL: made and drawn on the program's own X
// connection, which then passes everything it reads on to SDL's connection:
// the window's input and what the window manager sends to the window's maker.
// Runs against a private Xvfb; two more connections stand in for SDL and for
// the window manager.
#include "platform/system/SystemXWindow.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Xvfb on a display number it picks itself; stopped with the object.
class PrivateXServer {
public:
    PrivateXServer()
    {
        int numberPipe[2];
        if (pipe(numberPipe) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(numberPipe[0]);
            std::string fd = std::to_string(numberPipe[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(numberPipe[1]);
        std::string number;
        char c;
        pollfd waiting{numberPipe[0], POLLIN, 0};
        while (poll(&waiting, 1, 20000) > 0 && read(numberPipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(numberPipe[0]);
        if (!number.empty())
            m_name = ":" + number;
    }
    ~PrivateXServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

int g_errors = 0;
int CountError(Display*, XErrorEvent*)
{
    ++g_errors;
    return 0;
}

// The events queued on `display`, oldest first, taken from the queue.
std::vector<XEvent> TakeQueued(Display* display)
{
    XSync(display, False);
    std::vector<XEvent> events;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        events.push_back(event);
    }
    return events;
}

void SendKey(Display* sender, Window window, unsigned keycode)
{
    XEvent event = {};
    event.xkey.type = KeyPress;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(sender);
    event.xkey.keycode = keycode;
    event.xkey.same_screen = True;
    XSendEvent(sender, window, False, KeyPressMask, &event);
    XSync(sender, False);
}

// A window property of type UTF8_STRING, empty when it has another type.
std::string Utf8Property(Display* display, Window window, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        format == 8 && data)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    return text;
}

// Passes on what reaches the own connection within a few seconds: the server
// writes an event to this client after the sender's request has returned.
bool PassedOn(Display* sdl)
{
    for (int tries = 0; tries < 100; ++tries) {
        if (SystemXPassOn(sdl))
            return true;
        pollfd waiting{SystemXConnectionFd(), POLLIN, 0};
        poll(&waiting, 1, 50);
    }
    return false;
}

int IndexOfKey(const std::vector<XEvent>& events, unsigned keycode)
{
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].type == KeyPress && events[i].xkey.keycode == keycode)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST(SystemXWindow, DrawsTheFirstFrameThenPassesEveryEventOnToSdlOnce)
{
    PrivateXServer server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.Name().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    XSetErrorHandler(CountError);

    ASSERT_TRUE(SystemXOpen());
    const char* title = "Vellix - [r\xc3\xa9sum\xc3\xa9.txt]";
    ASSERT_TRUE(SystemXCreateWindow(title, 10, 20, 64, 48));
    Window window = SystemXWindowId();
    SystemXShowWindow();
    std::vector<uint32_t> frame(64 * 48, 0x123456);
    frame[5 * 64 + 7] = 0xabcdef;
    ASSERT_TRUE(SystemXPresent(frame.data(), 64, 64, 48));

    // SDL's connection and the window manager's.
    Display* sdl = XOpenDisplay(server.Name().c_str());
    Display* manager = XOpenDisplay(server.Name().c_str());
    ASSERT_TRUE(sdl && manager);
    XSync(SystemXDisplay(), False);

    // The frame is on the screen, and the window has its class and name.
    XImage* shown = XGetImage(manager, window, 0, 0, 64, 48, AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(XGetPixel(shown, 0, 0) & 0xffffff, 0x123456u);
    EXPECT_EQ(XGetPixel(shown, 7, 5) & 0xffffff, 0xabcdefu);
    XDestroyImage(shown);
    XClassHint hint = {};
    ASSERT_TRUE(XGetClassHint(manager, window, &hint));
    EXPECT_STREQ(hint.res_name, "vellix");
    EXPECT_STREQ(hint.res_class, "Vellix");
    XFree(hint.res_name);
    XFree(hint.res_class);
    for (const char* name : {"_NET_WM_NAME", "WM_NAME"})
        EXPECT_EQ(Utf8Property(manager, window, name), title) << name;

    // Keys that come before the take-over are read on the own connection and
    // reach SDL's in their order, after the window's map.
    SendKey(manager, window, 38);
    SendKey(manager, window, 39);
    ASSERT_TRUE(PassedOn(sdl));
    std::vector<XEvent> handed = TakeQueued(sdl);
    int first = IndexOfKey(handed, 38);
    int second = IndexOfKey(handed, 39);
    ASSERT_GE(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(handed[first].xany.display, sdl);
    bool mapped = false;
    for (int i = 0; i < first; ++i)
        mapped = mapped || handed[i].type == MapNotify;
    EXPECT_TRUE(mapped);

    // Later input comes the same way, once: SDL's connection does not select
    // it itself (it could not take the buttons while another client has them).
    SendKey(manager, window, 40);
    ASSERT_TRUE(PassedOn(sdl));
    std::vector<XEvent> later = TakeQueued(sdl);
    int key = IndexOfKey(later, 40);
    ASSERT_GE(key, 0);
    later.erase(later.begin() + key);
    EXPECT_EQ(IndexOfKey(later, 40), -1);
    EXPECT_EQ(g_errors, 0);

    // What SDL has not read yet stays ahead of what is passed on after it.
    SendKey(manager, window, 41);
    ASSERT_TRUE(PassedOn(sdl));
    SendKey(manager, window, 42);
    ASSERT_TRUE(PassedOn(sdl));
    std::vector<XEvent> unread = TakeQueued(sdl);
    ASSERT_GE(IndexOfKey(unread, 41), 0);
    EXPECT_GT(IndexOfKey(unread, 42), IndexOfKey(unread, 41));

    // What reached SDL's connection by itself before (here a change on the
    // root window; at run time the keyboard map that a key then needs) stays
    // ahead of what is passed on after it.
    XSelectInput(sdl, DefaultRootWindow(sdl), PropertyChangeMask);
    XSync(sdl, False);
    long value = 1;
    XChangeProperty(manager, DefaultRootWindow(manager), XInternAtom(manager, "VELLIX_TEST", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&value), 1);
    SendKey(manager, window, 43);
    ASSERT_TRUE(PassedOn(sdl));
    XEvent next;
    XNextEvent(sdl, &next);
    EXPECT_EQ(next.type, PropertyNotify);
    XSelectInput(sdl, DefaultRootWindow(sdl), NoEventMask);
    EXPECT_GE(IndexOfKey(TakeQueued(sdl), 43), 0);

    // The close request goes to the window's maker, which passes it on.
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(manager, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(manager, "WM_DELETE_WINDOW", False));
    XSendEvent(manager, window, False, NoEventMask, &close);
    XSync(manager, False);
    ASSERT_TRUE(PassedOn(sdl));
    XEvent received;
    XNextEvent(sdl, &received);
    EXPECT_EQ(received.type, ClientMessage);
    EXPECT_EQ(received.xclient.data.l[0], close.xclient.data.l[0]);
    EXPECT_FALSE(SystemXPassOn(sdl));  // nothing more came

    XCloseDisplay(manager);
    XCloseDisplay(sdl);
}
