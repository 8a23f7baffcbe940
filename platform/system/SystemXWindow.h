#pragma once
// The main window on X11 before SDL is opened. The program makes the window
// through a connection of its own, shows it and puts the first frame into it;
// SDL, opened after that frame, then takes the window over. This connection
// stays open as long as the window, which belongs to it, and goes on reading
// the window's events for SDL: its input, and what the window manager and drag
// and drop send to the client that made the window (close, ping, drops).
#include "platform/system/SystemWindow.h"

#include <cstdint>

typedef struct _XDisplay Display;

// Opens the connection when the window is to be on X11 (a display is named
// and SDL is not told to use another driver); false when it is not or no
// display answers: SDL then starts video itself.
bool SystemXOpen();
// The connection, or null when it is not open.
Display* SystemXDisplay();
// The work area of the first screen that the window manager leaves to windows.
SystemRect SystemXDesktopRect();

// Makes the hidden window with its class, title and close protocol; its input
// is read here until SDL takes it over.
bool SystemXCreateWindow(const char* title, int x, int y, int width, int height);
unsigned long SystemXWindowId();
void SystemXSetWindowSize(int width, int height);
void SystemXSetMinimumSize(int width, int height);
// Pixels are 0xAARRGGBB, top row first.
void SystemXSetIcon(const uint32_t* pixels, int width, int height);
void SystemXSetTitle(const char* title);
void SystemXShowWindow();
void SystemXMaximise(bool maximise);
// Puts the whole frame (0x00RRGGBB, `pitch` pixels a row) on the window once the
// window manager has mapped it; false when the screen does not take these pixels.
bool SystemXPresent(const uint32_t* pixels, int pitch, int width, int height);

// The window's input stays selected on this connection (SDL selects none on a
// window it takes over, and only one client may take a window's buttons):
// everything it reads is passed on to the end of SDL's queue, in the order it
// came, and the main loop's wait watches both connections. True when anything
// was passed on.
bool SystemXPassOn(Display* sdlDisplay);
// The connection's descriptor, which a wait watches as well; -1 when not open.
int SystemXConnectionFd();
