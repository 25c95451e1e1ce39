#pragma once
// Pause and resume of the whole application (window minimised or restored,
// app sent to the background or brought back) and the request to quit. The
// window host sets them; the game polls Paused() or listens. While paused the
// host runs no frames, so game time stands still.

#include "engine/util/Delegate.h"

namespace Engine {

class AppLifecycle {
public:
    static bool Paused();
    // Tells the listeners (in the order added) when the state changes.
    static void SetPaused(bool paused);
    // How many times the application has been paused: a pause and a resume
    // that came within one event pump still count.
    static unsigned Pauses();
    // Adding an equal listener again does nothing.
    static void AddListener(Delegate<void(bool paused)> listener);
    static void RemoveListener(Delegate<void(bool paused)> listener);

    static bool QuitRequested();
    static void RequestQuit();
    // Not paused, no quit requested, no listeners (tests).
    static void Reset();
};

}  // namespace Engine
