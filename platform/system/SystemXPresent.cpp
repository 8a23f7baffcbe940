/*
 * Sends rectangles of a caller's pixel buffer straight to an X window with XPutImage.
 * SystemXPutRects finds the native display and window behind an SDL window and passes them to
 * SystemXPutRectsOn. That function takes a GC and a visual check from TargetOf, then wraps the
 * pixels in a temporary XImage. TargetOf caches a single window and rebuilds whenever it is asked
 * for another.
 */
#include "platform/system/SystemXPresent.h"

#include "platform/system/SystemWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace {

// An X window with a GC and whether its visual is 24-bit RGB in 32-bit
// little-endian pixels, found once per window.
struct XTarget {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    bool usable = false;
};

XTarget& TargetOf(Display* display, Window window)
{
    static XTarget target;
    if (target.display == display && target.window == window)
        return target;
    if (target.gc && target.display == display)
        XFreeGC(target.display, target.gc);
    target = XTarget();
    target.display = display;
    target.window = window;
    // Windows are made with the screen's default visual unless SDL is told to
    // use another: then the connection already knows it, without asking the server.
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    int depth = DefaultDepth(display, DefaultScreen(display));
    if (getenv("SDL_VIDEO_X11_VISUALID")) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes))
            return target;
        visual = attributes.visual;
        depth = attributes.depth;
    }
    target.visual = visual;
    // The target is usable only at depth 24, with red, green and blue in the low three bytes and
    // LSBFirst image order. Only then does a 0x00RRGGBB uint32_t in memory match the server's
    // layout byte for byte.
    target.usable = depth == 24 && visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
                    visual->blue_mask == 0xff && ImageByteOrder(display) == LSBFirst;
    if (target.usable)
        target.gc = XCreateGC(display, window, 0, nullptr);
    // If XCreateGC fails, the target stays unusable, so later calls for this same window return
    // false without trying again.
    target.usable = target.usable && target.gc;
    return target;
}

}  // namespace

bool SystemXPutRectsOn(Display* display, unsigned long window, uint32_t* pixels, int pitch, int width,
                       int height, const SystemRect* rects, int count)
{
    XTarget& target = TargetOf(display, window);
    if (!target.usable)
        return false;
    // This wraps the caller's buffer without copying it: depth 24, 32 bits per pixel, and rows
    // `pitch` bytes apart.
    XImage* image =
        XCreateImage(target.display, target.visual, 24, ZPixmap, 0, reinterpret_cast<char*>(pixels),
                     static_cast<unsigned>(width), static_cast<unsigned>(height), 32, pitch);
    if (!image)
        return false;
    for (int i = 0; i < count; ++i)
        XPutImage(target.display, target.window, target.gc, image, rects[i].x, rects[i].y, rects[i].x,
                  rects[i].y, static_cast<unsigned>(rects[i].width), static_cast<unsigned>(rects[i].height));
    image->data = nullptr;  // the pixels are the caller's
    // Clearing data first stops XDestroyImage from freeing the caller's buffer.
    XDestroyImage(image);
    // XFlush sends the requests without XSync, so nothing waits for a reply from the server.
    XFlush(target.display);
    return true;
}

bool SystemXPutRects(SDL_Window* window, uint32_t* pixels, int pitch, int width, int height,
                     const SystemRect* rects, int count)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    return SystemXPutRectsOn(info.info.x11.display, info.info.x11.window, pixels, pitch, width, height, rects,
                             count);
}
