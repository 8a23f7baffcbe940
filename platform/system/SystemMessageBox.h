#pragma once
// Message boxes and debug output of the system layer.
//
// With VELLIX_MESSAGE_ANSWERS set (comma-separated: yes, no, ok, cancel, save all,
// discard all, ask for each) boxes are
// answered in order without being shown, and each caption and text go to
// standard error. With the variable set but its answers used up, or with no
// display, a box answers as Escape would (No, or Cancel where there is one).
#include "core/FatalAssert.h"

// The program's own kinds and answers (core/FatalAssert.h); a box that cannot
// be shown answers ResultOther.
MessageResult SystemShowMessageBox(const char* caption, const char* text, MessageKind kind);

// The window that owns message boxes (an SDL_Window*); null before the main window exists.
void SystemSetMessageBoxOwner(void* window);

void SystemDebugOutput(const char* text);
