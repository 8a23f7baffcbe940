/*
 * Gives the program its own definitions of the SDL functions it calls, each an extern "C" function
 * that passes the call to a pointer found in the shared library opened while the program runs. One
 * list macro, VELLIX_SDL_FUNCTIONS, drives two expansions: the pointer fields of SdlFunctions and
 * the lookups in FindFunctions. The pass-through definitions are then written out one by one below
 * it. The pointers live in g_sdl and are filled by LoadSdlLibrary through SystemLoadLibraryOnce.
 * Sdl() loads on demand and ends the program if that fails, while SDL_WasInit is written by hand
 * so that it never loads the library.
 */
#include "platform/system/SystemSdlLibrary.h"

#include "core/FatalAssert.h"
#include "platform/system/SystemLibrary.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>

// Every SDL function that the program calls, found in the opened library.
#define VELLIX_SDL_FUNCTIONS(X)                                                                              \
    X(SDL_CaptureMouse)                                                                                      \
    X(SDL_CreateRGBSurfaceWithFormatFrom)                                                                    \
    X(SDL_CreateSystemCursor)                                                                                \
    X(SDL_CreateWindow)                                                                                      \
    X(SDL_CreateWindowFrom)                                                                                  \
    X(SDL_Delay)                                                                                             \
    X(SDL_DestroyWindow)                                                                                     \
    X(SDL_EventState)                                                                                        \
    X(SDL_FreeSurface)                                                                                       \
    X(SDL_GetClipboardText)                                                                                  \
    X(SDL_GetCurrentVideoDriver)                                                                             \
    X(SDL_GetDisplayBounds)                                                                                  \
    X(SDL_GetDisplayUsableBounds)                                                                            \
    X(SDL_GetError)                                                                                          \
    X(SDL_GetGlobalMouseState)                                                                               \
    X(SDL_GetModState)                                                                                       \
    X(SDL_GetMouseState)                                                                                     \
    X(SDL_GetPrimarySelectionText)                                                                           \
    X(SDL_GetTicks)                                                                                          \
    X(SDL_GetWindowBordersSize)                                                                              \
    X(SDL_GetWindowFlags)                                                                                    \
    X(SDL_GetWindowPosition)                                                                                 \
    X(SDL_GetWindowSize)                                                                                     \
    X(SDL_GetWindowSurface)                                                                                  \
    X(SDL_GetWindowWMInfo)                                                                                   \
    X(SDL_HasClipboardText)                                                                                  \
    X(SDL_HasEvents)                                                                                         \
    X(SDL_HasPrimarySelectionText)                                                                           \
    X(SDL_Init)                                                                                              \
    X(SDL_LockSurface)                                                                                       \
    X(SDL_MaximizeWindow)                                                                                    \
    X(SDL_PeepEvents)                                                                                        \
    X(SDL_PollEvent)                                                                                         \
    X(SDL_PushEvent)                                                                                         \
    X(SDL_QuitSubSystem)                                                                                     \
    X(SDL_RaiseWindow)                                                                                       \
    X(SDL_RegisterEvents)                                                                                    \
    X(SDL_RestoreWindow)                                                                                     \
    X(SDL_SetClipboardText)                                                                                  \
    X(SDL_SetCursor)                                                                                         \
    X(SDL_SetHintWithPriority)                                                                               \
    X(SDL_SetPrimarySelectionText)                                                                           \
    X(SDL_SetSurfaceBlendMode)                                                                               \
    X(SDL_SetWindowIcon)                                                                                     \
    X(SDL_SetWindowMinimumSize)                                                                              \
    X(SDL_SetWindowResizable)                                                                                \
    X(SDL_SetWindowSize)                                                                                     \
    X(SDL_SetWindowTitle)                                                                                    \
    X(SDL_ShowMessageBox)                                                                                    \
    X(SDL_ShowWindow)                                                                                        \
    X(SDL_StartTextInput)                                                                                    \
    X(SDL_UnlockSurface)                                                                                     \
    X(SDL_UpdateWindowSurface)                                                                               \
    X(SDL_UpdateWindowSurfaceRects)                                                                          \
    X(SDL_UpperBlit)                                                                                         \
    X(SDL_WaitEvent)                                                                                         \
    X(SDL_WaitEventTimeout)                                                                                  \
    X(SDL_WasInit)                                                                                           \
    X(SDL_free)                                                                                              \
    X(SDL_memset)                                                                                            \
    X(SDL_strdup)

namespace {

// One pointer field per listed name, typed by decltype(&::name) from the declaration in SDL.h, so
// each symbol found is cast to exactly the signature the header declares. Every field starts null
// until FindFunctions fills it.
struct SdlFunctions {
#define VELLIX_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    VELLIX_SDL_FUNCTIONS(VELLIX_SDL_MEMBER)
#undef VELLIX_SDL_MEMBER
};

// Read in this file only behind a check that g_load reports the library as loaded, so callers
// never receive the fields while they may still be null.
SdlFunctions g_sdl;
// The load state shared by LoadSdlLibrary, SdlLibraryLoaded and Sdl(); SystemLoadLibraryOnce keeps
// it, so repeated calls answer the first result.
SystemLibraryLoad g_load;

// Looks the names up in list order and answers false at the first one the library lacks. That
// pointer stays null, and the later ones stay as they were. `error` is handed to every
// SystemLibrarySymbol call for the reason.
bool FindFunctions(void* library, std::string* error)
{
// #name turns the list entry into the symbol string, and the cast converts the untyped result to
// the field's own pointer type. The early return leaves this function, which is why the macro is
// defined and undefined around this one body.
#define VELLIX_SDL_FIND(name)                                                                                \
    g_sdl.name = reinterpret_cast<decltype(g_sdl.name)>(SystemLibrarySymbol(library, #name, error));         \
    if (!g_sdl.name)                                                                                         \
        return false;
    // Expands to one lookup and check per listed function, so adding a name to the list is all the
    // lookup side needs.
    VELLIX_SDL_FUNCTIONS(VELLIX_SDL_FIND)
#undef VELLIX_SDL_FIND
    return true;
}

// The functions, opening the library on the first call. Video starts through
// LoadSdlLibrary, which reports a missing library; a call that finds none
// later is an internal failure.
const SdlFunctions& Sdl()
{
    // The loaded check keeps the usual path to a single test. When loading fails here, FatalAssert
    // reports the reason. abort() then ends the program whatever FatalAssert does, so no
    // pass-through ever calls through a null pointer.
    if (!g_load.Loaded()) {
        std::string error;
        if (!LoadSdlLibrary(&error)) {
            FatalAssert(false, error.c_str());
            abort();
        }
    }
    // Reached only with g_load reporting the library as loaded.
    return g_sdl;
}

}  // namespace

// The list of library names holds the one versioned run-time name. FindFunctions is passed as the
// step that completes a load, so the list macro decides what a successful load has found.
bool LoadSdlLibrary(std::string* error)
{
    return SystemLoadLibraryOnce(&g_load, {"libSDL2-2.0.so.0"}, FindFunctions, error);
}

// Only asks; unlike Sdl(), it never opens the library.
bool SdlLibraryLoaded()
{
    return g_load.Loaded();
}

// Before SDL is opened nothing of it has started: asking does not open it.
extern "C" Uint32 SDL_WasInit(Uint32 flags)
{
    // While the library is not loaded, this answers 0, as if no subsystem had started, and reads
    // nothing. Once loaded, it passes the call on. StartSdlVideo and SystemVideoInit ask this
    // before anything else, so going through g_sdl directly rather than Sdl() keeps that question
    // from loading SDL and its dependent libraries.
    return SdlLibraryLoaded() ? g_sdl.SDL_WasInit(flags) : 0;
}

// The entry points, each passing the call on.
#define VELLIX_SDL_PASS(result, name, parameters, arguments)                                                 \
    extern "C" result name parameters                                                                        \
    {                                                                                                        \
        return Sdl().name arguments;                                                                         \
    }

// Each line defines an extern "C" function under SDL's own name. It obtains the pointers through
// Sdl(), so the first call of any of them loads the library when it is not yet loaded, and it
// returns what the library returns (for void functions, `return f();` of a void call is allowed).
// The parameter list must match the declaration in SDL.h, since both have C linkage under one
// name. A pass-through for a name missing from VELLIX_SDL_FUNCTIONS does not compile, because
// SdlFunctions has no such field.
VELLIX_SDL_PASS(int, SDL_CaptureMouse, (SDL_bool enabled), (enabled))
VELLIX_SDL_PASS(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,
                (void* pixels, int width, int height, int depth, int pitch, Uint32 format),
                (pixels, width, height, depth, pitch, format))
VELLIX_SDL_PASS(SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))
VELLIX_SDL_PASS(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                (title, x, y, w, h, flags))
VELLIX_SDL_PASS(SDL_Window*, SDL_CreateWindowFrom, (const void* data), (data))
VELLIX_SDL_PASS(void, SDL_Delay, (Uint32 ms), (ms))
VELLIX_SDL_PASS(void, SDL_DestroyWindow, (SDL_Window * window), (window))
VELLIX_SDL_PASS(Uint8, SDL_EventState, (Uint32 type, int state), (type, state))
VELLIX_SDL_PASS(void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
VELLIX_SDL_PASS(char*, SDL_GetClipboardText, (void), ())
VELLIX_SDL_PASS(const char*, SDL_GetCurrentVideoDriver, (void), ())
VELLIX_SDL_PASS(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
VELLIX_SDL_PASS(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
VELLIX_SDL_PASS(const char*, SDL_GetError, (void), ())
VELLIX_SDL_PASS(Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))
VELLIX_SDL_PASS(SDL_Keymod, SDL_GetModState, (void), ())
VELLIX_SDL_PASS(Uint32, SDL_GetMouseState, (int* x, int* y), (x, y))
VELLIX_SDL_PASS(char*, SDL_GetPrimarySelectionText, (void), ())
VELLIX_SDL_PASS(Uint32, SDL_GetTicks, (void), ())
VELLIX_SDL_PASS(int, SDL_GetWindowBordersSize,
                (SDL_Window * window, int* top, int* left, int* bottom, int* right),
                (window, top, left, bottom, right))
VELLIX_SDL_PASS(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
VELLIX_SDL_PASS(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))
VELLIX_SDL_PASS(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
VELLIX_SDL_PASS(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window))
VELLIX_SDL_PASS(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info))
VELLIX_SDL_PASS(SDL_bool, SDL_HasClipboardText, (void), ())
VELLIX_SDL_PASS(SDL_bool, SDL_HasEvents, (Uint32 minType, Uint32 maxType), (minType, maxType))
VELLIX_SDL_PASS(SDL_bool, SDL_HasPrimarySelectionText, (void), ())
VELLIX_SDL_PASS(int, SDL_Init, (Uint32 flags), (flags))
VELLIX_SDL_PASS(int, SDL_LockSurface, (SDL_Surface * surface), (surface))
VELLIX_SDL_PASS(void, SDL_MaximizeWindow, (SDL_Window * window), (window))
VELLIX_SDL_PASS(int, SDL_PeepEvents,
                (SDL_Event * events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType),
                (events, numevents, action, minType, maxType))
VELLIX_SDL_PASS(int, SDL_PollEvent, (SDL_Event * event), (event))
VELLIX_SDL_PASS(int, SDL_PushEvent, (SDL_Event * event), (event))
VELLIX_SDL_PASS(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
VELLIX_SDL_PASS(void, SDL_RaiseWindow, (SDL_Window * window), (window))
VELLIX_SDL_PASS(Uint32, SDL_RegisterEvents, (int numevents), (numevents))
VELLIX_SDL_PASS(void, SDL_RestoreWindow, (SDL_Window * window), (window))
VELLIX_SDL_PASS(int, SDL_SetClipboardText, (const char* text), (text))
VELLIX_SDL_PASS(void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor))
VELLIX_SDL_PASS(SDL_bool, SDL_SetHintWithPriority,
                (const char* name, const char* value, SDL_HintPriority priority), (name, value, priority))
VELLIX_SDL_PASS(int, SDL_SetPrimarySelectionText, (const char* text), (text))
VELLIX_SDL_PASS(int, SDL_SetSurfaceBlendMode, (SDL_Surface * surface, SDL_BlendMode blendMode),
                (surface, blendMode))
VELLIX_SDL_PASS(void, SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface* icon), (window, icon))
VELLIX_SDL_PASS(void, SDL_SetWindowMinimumSize, (SDL_Window * window, int min_w, int min_h),
                (window, min_w, min_h))
VELLIX_SDL_PASS(void, SDL_SetWindowResizable, (SDL_Window * window, SDL_bool resizable), (window, resizable))
VELLIX_SDL_PASS(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
VELLIX_SDL_PASS(void, SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))
VELLIX_SDL_PASS(int, SDL_ShowMessageBox, (const SDL_MessageBoxData* messageboxdata, int* buttonid),
                (messageboxdata, buttonid))
VELLIX_SDL_PASS(void, SDL_ShowWindow, (SDL_Window * window), (window))
VELLIX_SDL_PASS(void, SDL_StartTextInput, (void), ())
VELLIX_SDL_PASS(void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))
VELLIX_SDL_PASS(int, SDL_UpdateWindowSurface, (SDL_Window * window), (window))
VELLIX_SDL_PASS(int, SDL_UpdateWindowSurfaceRects, (SDL_Window * window, const SDL_Rect* rects, int numrects),
                (window, rects, numrects))
VELLIX_SDL_PASS(int, SDL_UpperBlit,
                (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),
                (src, srcrect, dst, dstrect))
VELLIX_SDL_PASS(int, SDL_WaitEvent, (SDL_Event * event), (event))
VELLIX_SDL_PASS(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))
VELLIX_SDL_PASS(void, SDL_free, (void* mem), (mem))
VELLIX_SDL_PASS(void*, SDL_memset, (void* dst, int c, size_t len), (dst, c, len))
VELLIX_SDL_PASS(char*, SDL_strdup, (const char* str), (str))

#undef VELLIX_SDL_PASS
