#pragma once
// The X11 class of the main window (WM_CLASS), which desktops use to match the
// window with its desktop entry and icon.

struct SDL_Window;

// Instance name "vellix", class "Vellix". SDL sets one name for both; under
// any other video driver this does nothing.
void SystemSetWindowClass(SDL_Window* window);
