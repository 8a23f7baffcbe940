#pragma once
// Message boxes and debug output of the system layer.
//
// With VELLIX_MESSAGE_ANSWERS set (comma-separated: yes, no, ok, cancel) boxes are
// answered in order without being shown, and each caption and text go to
// standard error. With the variable set but its answers used up, or with no
// display, a box answers as Escape would (No, or Cancel where there is one).

// kind: 0 Yes/No, 1 Yes/No/Cancel, 2 OK, 3 OK/Cancel. Answers: 1 Cancel,
// 2 No, 3 OK, 5 Yes, -1 other.
int SystemShowMessageBox(const char* caption, const char* text, int kind);

// The window that owns message boxes (an SDL_Window*); null before the main window exists.
void SystemSetMessageBoxOwner(void* window);

void SystemDebugOutput(const char* text);
