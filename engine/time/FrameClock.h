#pragma once
// Frame-time arithmetic in one small pure class: the per-frame cap, the time
// scale, the accumulator of fixed physics steps and the running clocks.

#include <cstdint>

namespace Engine {

class FrameClock {
public:
    static constexpr double kFixedStep = 0.02;      // seconds of scaled time per physics step
    static constexpr double kMaxFrameDelta = 1.0 / 3.0;  // a slower frame counts as this long

    // Starts the next frame that lasted `realDelta` seconds of wall time and
    // returns how many physics steps are due in it.
    int BeginFrame(double realDelta);

    float Delta() const { return static_cast<float>(delta_); }
    float UnscaledDelta() const { return static_cast<float>(unscaledDelta_); }
    float Scale() const { return static_cast<float>(scale_); }
    // Takes effect from the next frame on. Negative scales count as 0.
    void SetScale(float scale) { scale_ = scale < 0.0f ? 0.0 : static_cast<double>(scale); }

    double ScaledTime() const { return scaledTime_; }
    double RealTime() const { return realTime_; }
    uint64_t FrameCount() const { return frameCount_; }

private:
    double delta_ = 0.0;
    double unscaledDelta_ = 0.0;
    double scale_ = 1.0;
    double accumulator_ = 0.0;
    double scaledTime_ = 0.0;
    double realTime_ = 0.0;
    uint64_t frameCount_ = 0;
};

}  // namespace Engine
