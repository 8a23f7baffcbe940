#pragma once
// SDL is opened while the program runs, not linked: it brings about forty
// libraries with it (sound, Wayland, D-Bus), and loading them would hold the
// first frame back. On X11 the first frame is drawn through the program's own
// connection (SystemXWindow) and SDL is opened after it; under SDL's other
// drivers it is opened as video starts. The SDL functions that the system
// layer calls are defined in SystemSdlLibrary.cpp and pass each call on to the
// opened library.
#include <string>

// Opens SDL and finds every function the program uses; false with the reason
// in `error` when the library or a function is missing. Later calls answer the
// first result.
bool LoadSdlLibrary(std::string* error);
bool SdlLibraryLoaded();
