#pragma once
// Shared libraries opened while the program runs rather than when it starts:
// the ones that the first frame does not need (SDL, Python, printing) cost
// nothing until they are used. Each is opened once and stays open.
#include <initializer_list>
#include <string>

// One library's single try at opening: its result is kept for later calls.
struct SystemLibraryLoad {
    enum class State { NotTried, Loaded, Failed };
    State state = State::NotTried;
    std::string error;
    bool Loaded() const { return state == State::Loaded; }
};

// Opens the library by file name (searched as the dynamic linker does) with its
// symbols visible to the libraries opened after it; null with the reason in
// `error` ("NAME could not be loaded: ...") when it cannot be opened.
void* SystemOpenLibrary(const char* name, std::string* error);
// The address of `symbol` in an opened library; null with the reason in `error`.
void* SystemLibrarySymbol(void* library, const char* symbol, std::string* error);
// On the first call opens the first of `names` that opens (null names are
// passed over) and finds its functions with `find`; every call answers that
// one result, false with the reason in `error`.
bool SystemLoadLibraryOnce(SystemLibraryLoad* load, std::initializer_list<const char*> names,
                           bool (*find)(void* library, std::string* error), std::string* error);
