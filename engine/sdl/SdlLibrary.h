#pragma once
// SDL2, loaded when a window or a sound device is first asked for. A run that
// opens neither (headless, the tests of the game's rules) then maps neither
// SDL nor the fifty libraries SDL links (X11, Wayland, PulseAudio, ALSA, ...),
// whose pages were a fifth of its memory. In the browser SDL is linked in.
//
// Only engine/platform and engine/audio use it, from their .cpp files.

#include <SDL2/SDL.h>

#include <string>

namespace Engine {

// The SDL functions the engine calls, by their SDL names without the prefix.
struct SdlLibrary {
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver = nullptr;
    decltype(&SDL_GL_SetAttribute) GL_SetAttribute = nullptr;
    decltype(&SDL_GL_LoadLibrary) GL_LoadLibrary = nullptr;
    decltype(&SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&SDL_DestroyWindow) DestroyWindow = nullptr;
    decltype(&SDL_GL_CreateContext) GL_CreateContext = nullptr;
    decltype(&SDL_GL_DeleteContext) GL_DeleteContext = nullptr;
    decltype(&SDL_GL_MakeCurrent) GL_MakeCurrent = nullptr;
    decltype(&SDL_GL_GetDrawableSize) GL_GetDrawableSize = nullptr;
    decltype(&SDL_GetWindowSize) GetWindowSize = nullptr;
    decltype(&SDL_GL_SetSwapInterval) GL_SetSwapInterval = nullptr;
    decltype(&SDL_GetWindowDisplayMode) GetWindowDisplayMode = nullptr;
    decltype(&SDL_GL_SwapWindow) GL_SwapWindow = nullptr;
    decltype(&SDL_SetWindowTitle) SetWindowTitle = nullptr;
    decltype(&SDL_GetWindowID) GetWindowID = nullptr;
    decltype(&SDL_PollEvent) PollEvent = nullptr;
    decltype(&SDL_WaitEventTimeout) WaitEventTimeout = nullptr;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&SDL_LockAudioDevice) LockAudioDevice = nullptr;
    decltype(&SDL_UnlockAudioDevice) UnlockAudioDevice = nullptr;
};

// Loads SDL once per process. Null when it cannot be loaded; `error` then
// says why (the library's name and the loader's message).
const SdlLibrary* LoadSdl(std::string& error);

// The library LoadSdl loaded: for code that runs only once a window or a
// sound device exists. Calling it before is a programming error.
const SdlLibrary& Sdl();

}  // namespace Engine
