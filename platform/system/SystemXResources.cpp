#include "platform/system/SystemXResources.h"

#include "platform/system/SystemWindow.h"
#include "platform/system/SystemXWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

namespace {

// SDL's offscreen and dummy drivers show nothing on the X server, so its
// resources do not describe the screen the program draws for.
bool DrawsOnX()
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0))
        return false;
    const char* name = getenv("DISPLAY");
    return name && *name;
}

}  // namespace

char* SystemReadXResources()
{
    if (!DrawsOnX())
        return nullptr;
    // The window's own connection read them as it opened: no second one.
    if (Display* own = SystemXDisplay()) {
        const char* text = XResourceManagerString(own);
        return text ? strdup(text) : nullptr;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* window = static_cast<SDL_Window*>(SystemWindowHandle());
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        const char* text = XResourceManagerString(info.info.x11.display);
        return text ? strdup(text) : nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    const char* text = XResourceManagerString(display);
    char* copy = text ? strdup(text) : nullptr;
    XCloseDisplay(display);
    return copy;
}
