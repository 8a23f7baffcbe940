#include "platform/system/SystemEventWait.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <unistd.h>

namespace {

// The X connection of the window, asked of SDL once per window; null when
// the window is not on X.
Display* DisplayOf(SDL_Window* window)
{
    static SDL_Window* asked = nullptr;
    static Display* display = nullptr;
    if (window != asked) {
        asked = window;
        display = nullptr;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
            display = info.info.x11.display;
    }
    return display;
}

}  // namespace

SystemWaitResult SystemWaitOnX(SDL_Window* window, int wakeFd, int otherFd, int milliseconds)
{
    Display* display = DisplayOf(window);
    if (!display)
        return SystemWaitResult::NotOnX;
    // XPending sends what is buffered and reads what the server sent meanwhile
    // (events read with a reply wait in Xlib's queue, not on the socket).
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XPending(display) > 0)
        return SystemWaitResult::Arrived;
    pollfd waiting[3] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}, {otherFd, POLLIN, 0}};
    int ready = poll(waiting, 3, milliseconds < 0 ? -1 : milliseconds);
    if (ready < 0)
        return errno == EINTR ? SystemWaitResult::Arrived : SystemWaitResult::TimedOut;
    if (ready > 0 && wakeFd >= 0 && (waiting[1].revents & POLLIN)) {
        uint64_t count;
        while (read(wakeFd, &count, sizeof(count)) < 0 && errno == EINTR) {
        }
    }
    return ready > 0 ? SystemWaitResult::Arrived : SystemWaitResult::TimedOut;
}
