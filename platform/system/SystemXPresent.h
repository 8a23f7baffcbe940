#pragma once
// Small presents straight to the X window. SDL's shared-memory present waits
// for a round trip to the server on every update, so that the memory is not
// changed while the server reads it; XPutImage sends the pixels with the
// request instead, and nothing waits. For a caret's blink or a few changed
// blocks that is cheaper for the program and for the server.
#include <cstdint>

struct SDL_Window;
struct SystemRect;
typedef struct _XDisplay Display;

// Sends the rectangles of the image (0x00RRGGBB pixels, `pitch` bytes a row,
// `width` x `height`) to the window and flushes them without waiting. False,
// with nothing sent, when the window is not on X or its visual does not take
// those pixels as they are: the caller presents through SDL.
bool SystemXPutRects(SDL_Window* window, uint32_t* pixels, int pitch, int width, int height,
                     const SystemRect* rects, int count);
// The same for an X window of the connection `display` (made with the screen's
// default visual).
bool SystemXPutRectsOn(Display* display, unsigned long window, uint32_t* pixels, int pitch, int width,
                       int height, const SystemRect* rects, int count);
