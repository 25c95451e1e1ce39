#include "engine/platform/AppLifecycle.h"

#include <algorithm>
#include <vector>

namespace Engine {
namespace {

struct LifecycleState {
    bool paused = false;
    bool quit = false;
    std::vector<Delegate<void(bool)>> listeners;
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
    std::vector<Delegate<void(bool)>> now = S().listeners;
    for (const auto& l : now)
        l(paused);
}

void AppLifecycle::AddListener(Delegate<void(bool)> listener) {
    auto& list = S().listeners;
    if (listener && std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void AppLifecycle::RemoveListener(Delegate<void(bool)> listener) {
    std::erase(S().listeners, listener);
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
