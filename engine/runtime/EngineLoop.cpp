/*
 * Splits a frame into a whole number of fixed steps, set by the clock, and one variable-rate pass,
 * so with 0 steps only the latter runs and with 3 the fixed part runs three times first.
 */
#include "engine/runtime/EngineLoop.h"

#include "engine/time/Time.h"

namespace Engine {

void EngineLoop::RunFrame(double realDelta) {
    int steps = Time::Clock().BeginFrame(realDelta);
    scene_.RunStarts();
    for (int i = 0; i < steps; ++i) {
        Time::SetInFixedStep(true);
        scene_.FixedUpdate();
        // Runs inside the fixed-step flag, after the components' own FixedUpdate; an empty hook is
        // skipped.
        if (simulate) simulate(Time::FixedStep());
        Time::SetInFixedStep(false);
    }
    scene_.RunStarts();  // objects created by physics callbacks
    scene_.Update();
    scene_.Routines().ResumeAll();
    scene_.LateUpdate();
    if (render) render();
    scene_.FlushDestroyed();
}

void EngineLoop::RunFrames(uint64_t frames, double frameDelta) {
    for (uint64_t i = 0; i < frames; ++i)
        RunFrame(frameDelta);
}

}  // namespace Engine
