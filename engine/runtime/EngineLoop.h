#pragma once
// One frame of the engine, in a fixed order:
//   starts due; physics steps due (fixed-step callbacks, then the simulation and
//   its trigger and contact callbacks); frame update; routines; after-frame
//   update; render; deferred destruction.
// The window game and the headless runner both drive the scene through this.

#include "engine/scene/Scene.h"

#include <cstdint>
#include <functional>

namespace Engine {

class EngineLoop {
public:
    explicit EngineLoop(Scene& scene) : scene_(scene) {}

    // Simulation and drawing stages that live outside the scene (physics, renderer).
    std::function<void(float step)> simulate;
    std::function<void()> render;

    // Runs one frame that took `realDelta` seconds of wall time.
    void RunFrame(double realDelta);
    // Runs `frames` frames of `frameDelta` seconds each (headless runs).
    void RunFrames(uint64_t frames, double frameDelta = 1.0 / 60.0);

    Scene& GetScene() { return scene_; }

private:
    Scene& scene_;
};

}  // namespace Engine
