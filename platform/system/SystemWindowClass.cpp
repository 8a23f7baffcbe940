/*
 * Gives the main window on X11 an instance name and a class name that differ, by reaching past SDL
 * to the native display and window.
 */
#include "platform/system/SystemWindowClass.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

void SystemSetWindowClass(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    // These are writable arrays because the fields of XClassHint are non-const char pointers.
    char instance[] = "vellix";
    char className[] = "Vellix";
    XClassHint hint;
    hint.res_name = instance;
    hint.res_class = className;
    XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
    XFlush(info.info.x11.display);
#else
    (void)window;
#endif
}
