/*
 * The pause flag, quit flag, pause count and listeners live in one state object held by Context,
 * which the static methods reach through State().
 */
#include "engine/platform/AppLifecycle.h"

#include "engine/util/Context.h"
#include "engine/util/Signal.h"

namespace Engine {
namespace {

struct LifecycleState {
    bool paused = false;
    bool quit = false;
    unsigned pauses = 0;
    Signal<bool> listeners;
};

LifecycleState& State() {
    return Context::Get<LifecycleState>();
}

}  // namespace

bool AppLifecycle::Paused() {
    return State().paused;
}

void AppLifecycle::SetPaused(bool paused) {
    // Repeated requests for the same state stop here, so they neither add to the count nor call
    // listeners.
    if (State().paused == paused) return;
    // Stored before the listeners run, so one that asks Paused() sees the new value.
    State().paused = paused;
    if (paused) ++State().pauses;
    State().listeners.Raise(paused);
}

unsigned AppLifecycle::Pauses() {
    return State().pauses;
}

void AppLifecycle::AddListener(Delegate<void(bool)> listener) {
    State().listeners.Add(listener);
}

void AppLifecycle::RemoveListener(Delegate<void(bool)> listener) {
    State().listeners.Remove(listener);
}
bool AppLifecycle::QuitRequested() {
    return State().quit;
}
void AppLifecycle::RequestQuit() {
    State().quit = true;
}
void AppLifecycle::Reset() {
    State() = LifecycleState{};
}

}  // namespace Engine
