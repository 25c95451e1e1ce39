/*
 * Keeps the pacing settings in one Pacing value obtained from Context, shared by the static
 * getters and setters.
 */
#include "engine/time/FrameRate.h"

#include "engine/util/Context.h"

namespace Engine {
namespace {

struct Pacing {
    int target = -1;
    int vsync = 1;
};

Pacing& State() {
    return Context::Get<Pacing>();
}

}  // namespace

int FrameRate::Target() {
    return State().target;
}

void FrameRate::SetTarget(int fps) {
    State().target = fps;
}

int FrameRate::VSyncCount() {
    return State().vsync;
}

void FrameRate::SetVSyncCount(int count) {
    // A negative count is stored as 0, no vertical sync.
    State().vsync = count < 0 ? 0 : count;
}

}  // namespace Engine
