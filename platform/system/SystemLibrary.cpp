/*
 * Wraps the dynamic linker in three steps: opening a library, looking up a symbol, and a load done
 * at most once whose outcome is kept in a SystemLibraryLoad. A failure comes back as null or
 * false, with a readable reason written into the caller's string.
 */
#include "platform/system/SystemLibrary.h"

#include <dlfcn.h>

void* SystemOpenLibrary(const char* name, std::string* error)
{
    // Python's extension modules take the interpreter's symbols from the global
    // scope, so every library opened here adds its symbols to it.
    void* library = dlopen(name, RTLD_NOW | RTLD_GLOBAL);
    if (!library) {
        const char* reason = dlerror();
        *error = std::string(name) + " could not be loaded: " + (reason ? reason : "unknown error");
    }
    return library;
}

void* SystemLibrarySymbol(void* library, const char* symbol, std::string* error)
{
    // Clears any earlier error, so that dlerror after dlsym reports only this lookup's failure.
    dlerror();
    void* address = library ? dlsym(library, symbol) : nullptr;
    if (!address) {
        const char* reason = library ? dlerror() : "the library is not open";
        *error = std::string("the symbol ") + symbol + " is missing: " + (reason ? reason : "null address");
    }
    return address;
}

bool SystemLoadLibraryOnce(SystemLibraryLoad* load, std::initializer_list<const char*> names,
                           bool (*find)(void* library, std::string* error), std::string* error)
{
    if (load->state == SystemLibraryLoad::State::NotTried) {
        void* library = nullptr;
        // Each name that fails overwrites load->error, so when none opens, the reason kept is the
        // last name's.
        for (const char* name : names)
            if (name && !library)
                library = SystemOpenLibrary(name, &load->error);
        // A library that opens but lacks a symbol still ends as Failed, and it is never tried
        // again.
        load->state = library && find(library, &load->error) ? SystemLibraryLoad::State::Loaded
                                                             : SystemLibraryLoad::State::Failed;
    }
    if (error)
        *error = load->Loaded() ? std::string() : load->error;
    return load->Loaded();
}
