#pragma once
// The main window in the system layer (SDL2). Only the WindowManager calls this.
// With SDL_VIDEODRIVER=offscreen or dummy everything works without a display.
#include "platform/WindowMessage.h"

#include <cstdint>

struct SystemRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Starts SDL's video; false (reported on stderr) when no video driver works.
bool SystemVideoInit();
// The usable rectangle of the first display.
SystemRect SystemDesktopRect();

// Creates the resizable, hidden window; its X11 class is the title.
bool SystemCreateWindow(const char* title, int x, int y, int width, int height);
bool SystemHasWindow();
// The client size of the window (before it is shown: its first size).
void SystemSetWindowSize(int width, int height);
void SystemShowWindow();
// Pixels are 0xAARRGGBB, top row first.
void SystemSetWindowIcon(const uint32_t* pixels, int width, int height);
// Copies 0x00RRGGBB pixels (top row first) to the window in one update.
void SystemPresent(const uint32_t* pixels, int pitch, int width, int height);
// Copies only the rectangles (within width x height) and updates only them on
// the screen. False, with nothing done, when the window's own copy of what it
// shows was lost (a new window surface, or the system exposed the window): the
// caller then presents everything.
bool SystemPresentRects(const uint32_t* pixels, int pitch, int width, int height, const SystemRect* rects,
                        int count);

// Takes the next translated message; false when none is waiting.
bool SystemPollMessage(WindowMessage* message);
// Waits at most `milliseconds` for the next event without taking it; a
// negative time waits until one arrives.
void SystemWaitForEvent(int milliseconds);

void SystemSetWindowTitle(const char* title);
// The smallest client size the window manager lets the user make.
void SystemSetWindowMinimumSize(int width, int height);
void SystemMaximiseWindow(bool maximise);
bool SystemIsWindowMaximised();
void SystemRaiseWindow();
void SystemGetWindowPosition(int* x, int* y);
// Width of one side frame and height of the caption; 0 without a window manager.
void SystemGetWindowFrame(int* border, int* caption);
void SystemCaptureMouse(bool capture);
// The mouse position on the desktop.
void SystemGetGlobalMouse(int* x, int* y);

// 0 arrow, 1 I-beam, 2 west-east sizing arrows, 3 north-south sizing arrows.
void SystemSetCursor(int shape);

// A malloc'd copy of the clipboard's text, or null when it holds none.
char* SystemGetClipboardText();
bool SystemSetClipboardText(const char* text);
// The X11 PRIMARY selection (what is selected, pasted by a middle click):
// a heap copy or null, and offering new text.
char* SystemGetPrimarySelectionText();
bool SystemSetPrimarySelectionText(const char* text);

// The SDL window, for message box ownership; null before the window exists.
void* SystemWindowHandle();
