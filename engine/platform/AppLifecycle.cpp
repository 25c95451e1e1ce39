#include "engine/platform/AppLifecycle.h"

#include "engine/util/Signal.h"

namespace Engine {
namespace {

struct LifecycleState {
    bool paused = false;
    bool quit = false;
    Signal<bool> listeners;
};

LifecycleState& S() {
    static LifecycleState state;
    return state;
}

}  // namespace

bool AppLifecycle::Paused() {
    return S().paused;
}

void AppLifecycle::SetPaused(bool paused) {
    if (S().paused == paused) return;
    S().paused = paused;
    S().listeners.Raise(paused);
}

void AppLifecycle::AddListener(Delegate<void(bool)> listener) {
    S().listeners.Add(listener);
}

void AppLifecycle::RemoveListener(Delegate<void(bool)> listener) {
    S().listeners.Remove(listener);
}
bool AppLifecycle::QuitRequested() {
    return S().quit;
}
void AppLifecycle::RequestQuit() {
    S().quit = true;
}
void AppLifecycle::Reset() {
    S() = LifecycleState{};
}

}  // namespace Engine
