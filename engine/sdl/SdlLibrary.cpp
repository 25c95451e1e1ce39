/*
 * Fills a table of SDL function pointers once and hands the same table to every caller. Load
 * builds it: from the linked functions in the browser, elsewhere by opening the shared library and
 * looking up each name. TheLoaded keeps the result, good or bad, for the life of the process.
 * LoadSdl reports a failure to its caller and so has to come first; Sdl treats the same failure as
 * fatal.
 */
#include "engine/sdl/SdlLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <cstdio>
#include <cstdlib>

namespace Engine {
namespace {

constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

// The outcome of the one load. The library's pointers may be used only when ok is true; otherwise
// error says what went wrong, and some pointers may be set and others null.
struct Loaded {
    SdlLibrary library;
    bool ok = false;
    std::string error;
};

#ifdef __EMSCRIPTEN__

// The initialisers must keep the order of the fields in SdlLibrary, as C++ requires of named ones.
// Nothing can fail here, since the linker has already resolved the functions.
Loaded Load() {
    Loaded l;
    l.library = {
        .SetHint = &SDL_SetHint,
        .InitSubSystem = &SDL_InitSubSystem,
        .QuitSubSystem = &SDL_QuitSubSystem,
        .GetError = &SDL_GetError,
        .GetCurrentVideoDriver = &SDL_GetCurrentVideoDriver,
        .GL_SetAttribute = &SDL_GL_SetAttribute,
        .GL_LoadLibrary = &SDL_GL_LoadLibrary,
        .CreateWindow = &SDL_CreateWindow,
        .DestroyWindow = &SDL_DestroyWindow,
        .GL_CreateContext = &SDL_GL_CreateContext,
        .GL_DeleteContext = &SDL_GL_DeleteContext,
        .GL_MakeCurrent = &SDL_GL_MakeCurrent,
        .GL_GetDrawableSize = &SDL_GL_GetDrawableSize,
        .GetWindowSize = &SDL_GetWindowSize,
        .GL_SetSwapInterval = &SDL_GL_SetSwapInterval,
        .GetWindowDisplayMode = &SDL_GetWindowDisplayMode,
        .GL_SwapWindow = &SDL_GL_SwapWindow,
        .SetWindowTitle = &SDL_SetWindowTitle,
        .GetWindowID = &SDL_GetWindowID,
        .PollEvent = &SDL_PollEvent,
        .WaitEventTimeout = &SDL_WaitEventTimeout,
        .OpenAudioDevice = &SDL_OpenAudioDevice,
        .CloseAudioDevice = &SDL_CloseAudioDevice,
        .PauseAudioDevice = &SDL_PauseAudioDevice,
        .LockAudioDevice = &SDL_LockAudioDevice,
        .UnlockAudioDevice = &SDL_UnlockAudioDevice,
    };
    l.ok = true;
    return l;
}

#else

// Looked up in the process's global scope, where the library now is, so that
// a library preloaded in front of it (a probe of the start-up bench) sees the calls.
template <class F>
bool Find(const char* name, F& slot, std::string& error) {
    // F is deduced from the slot, whose type comes from SDL's own declaration, so the cast cannot
    // drift from the header.
    slot = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    if (slot == nullptr) error = std::string(kLibraryName) + " has no " + name;
    return slot != nullptr;
}

// Stops at the first name that is missing, so the error names that one and the later slots stay
// null. A function added to SdlLibrary needs a line here and one in the browser's Load, or its
// pointer stays null while the load still counts as good.
bool Bind(SdlLibrary& s, std::string& e) {
    return Find("SDL_SetHint", s.SetHint, e) && Find("SDL_InitSubSystem", s.InitSubSystem, e) &&
           Find("SDL_QuitSubSystem", s.QuitSubSystem, e) && Find("SDL_GetError", s.GetError, e) &&
           Find("SDL_GetCurrentVideoDriver", s.GetCurrentVideoDriver, e) &&
           Find("SDL_GL_SetAttribute", s.GL_SetAttribute, e) &&
           Find("SDL_GL_LoadLibrary", s.GL_LoadLibrary, e) && Find("SDL_CreateWindow", s.CreateWindow, e) &&
           Find("SDL_DestroyWindow", s.DestroyWindow, e) &&
           Find("SDL_GL_CreateContext", s.GL_CreateContext, e) &&
           Find("SDL_GL_DeleteContext", s.GL_DeleteContext, e) &&
           Find("SDL_GL_MakeCurrent", s.GL_MakeCurrent, e) &&
           Find("SDL_GL_GetDrawableSize", s.GL_GetDrawableSize, e) &&
           Find("SDL_GetWindowSize", s.GetWindowSize, e) &&
           Find("SDL_GL_SetSwapInterval", s.GL_SetSwapInterval, e) &&
           Find("SDL_GetWindowDisplayMode", s.GetWindowDisplayMode, e) &&
           Find("SDL_GL_SwapWindow", s.GL_SwapWindow, e) && Find("SDL_SetWindowTitle", s.SetWindowTitle, e) &&
           Find("SDL_GetWindowID", s.GetWindowID, e) && Find("SDL_PollEvent", s.PollEvent, e) &&
           Find("SDL_WaitEventTimeout", s.WaitEventTimeout, e) &&
           Find("SDL_OpenAudioDevice", s.OpenAudioDevice, e) &&
           Find("SDL_CloseAudioDevice", s.CloseAudioDevice, e) &&
           Find("SDL_PauseAudioDevice", s.PauseAudioDevice, e) &&
           Find("SDL_LockAudioDevice", s.LockAudioDevice, e) &&
           Find("SDL_UnlockAudioDevice", s.UnlockAudioDevice, e);
}

Loaded Load() {
    Loaded l;
    // Kept for the process's life: the video system cannot be unloaded cleanly.
    if (dlopen(kLibraryName, RTLD_NOW | RTLD_GLOBAL) == nullptr) {
        // dlerror hands over its message and clears it, so it is called once and kept. It may
        // return null, which must not reach the string.
        const char* why = dlerror();
        l.error = std::string("cannot load ") + kLibraryName + ": " + (why ? why : "unknown reason");
        return l;
    }
    l.ok = Bind(l.library, l.error);
    return l;
}

#endif

// The static is initialised on the first call, even if several threads arrive together. A failed
// load is kept too: later calls get the same error and do not try again.
const Loaded& TheLoaded() {
    static const Loaded loaded = Load();
    return loaded;
}

}  // namespace

const SdlLibrary* LoadSdl(std::string& error) {
    const Loaded& l = TheLoaded();
    // On success the caller's error is left untouched, so the returned pointer is the test, not an
    // empty string.
    if (!l.ok) error = l.error;
    return l.ok ? &l.library : nullptr;
}

const SdlLibrary& Sdl() {
    const Loaded& l = TheLoaded();
    if (!l.ok) {
        std::fprintf(stderr, "Sdl() before SDL was loaded: %s\n", l.error.c_str());
        std::abort();
    }
    return l.library;
}

}  // namespace Engine
