/*
 * Forwards the static calls to one TimeState from Context, a FrameClock paired with a physics-step
 * flag.
 */
#include "engine/time/Time.h"

#include "engine/util/Context.h"

namespace Engine {
namespace {

struct TimeState {
    FrameClock clock;
    bool inFixedStep = false;
};

TimeState& State() {
    return Context::Get<TimeState>();
}

}  // namespace

float Time::Delta() {
    // Inside a physics step this gives 0.02 even when the frame's own delta is 0.05.
    return State().inFixedStep ? FixedStep() : State().clock.Delta();
}
float Time::UnscaledDelta() {
    return State().clock.UnscaledDelta();
}
float Time::Scale() {
    return State().clock.Scale();
}
void Time::SetScale(float scale) {
    State().clock.SetScale(scale);
}
uint64_t Time::FrameCount() {
    return State().clock.FrameCount();
}
double Time::ScaledTime() {
    return State().clock.ScaledTime();
}
double Time::RealTime() {
    return State().clock.RealTime();
}
bool Time::InFixedStep() {
    return State().inFixedStep;
}
FrameClock& Time::Clock() {
    return State().clock;
}
void Time::Reset() {
    // Assigns over the whole state: scale returns to 1, pause and the step flag to off, counters
    // to 0.
    State() = TimeState{};
}
void Time::SetInFixedStep(bool inside) {
    State().inFixedStep = inside;
}

}  // namespace Engine
