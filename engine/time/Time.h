#pragma once
// The game's view of time, read anywhere: the frame's scaled and unscaled step,
// the fixed physics step, the global time scale and the frame count.

#include "engine/time/FrameClock.h"

#include <cstdint>

namespace Engine {

class Time {
public:
    // Scaled seconds of the current frame; inside a physics step, the fixed step.
    static float Delta();
    static float UnscaledDelta();
    static float FixedStep() { return static_cast<float>(FrameClock::kFixedStep); }
    static float Scale();
    static void SetScale(float scale);
    static uint64_t FrameCount();
    // Scaled seconds since start, as of the current frame.
    static double ScaledTime();
    // Wall seconds since start, as of the current frame.
    static double RealTime();
    static bool InFixedStep();

    // The clock the engine loop advances. Tests reset it between cases.
    static FrameClock& Clock();
    static void Reset();
    static void SetInFixedStep(bool inside);
};

}  // namespace Engine
