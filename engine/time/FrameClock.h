#pragma once
// Frame-time arithmetic in one small pure class: the per-frame cap, the time
// scale, the accumulator of fixed physics steps and the running clocks.

#include <cstdint>

namespace Engine {

class FrameClock {
public:
    static constexpr double kFixedStep = 0.02;           // seconds of scaled time per physics step
    static constexpr double kMaxFrameDelta = 1.0 / 3.0;  // a slower frame counts as this long
    static constexpr double kMaxScale = 100.0;           // a larger time scale counts as this
    // Physics steps one frame may run: the frame's scaled time is cut to fit, so
    // game time and physics stay together and no frame can run without end.
    static constexpr int kMaxStepsPerFrame = 100;

    // Starts the next frame that lasted `realDelta` seconds of wall time and
    // returns how many physics steps are due in it (at most kMaxStepsPerFrame).
    // A negative or non-finite delta counts as 0.
    int BeginFrame(double realDelta);

    float Delta() const { return static_cast<float>(delta_); }
    float UnscaledDelta() const { return static_cast<float>(unscaledDelta_); }
    float Scale() const { return static_cast<float>(scale_); }
    // Takes effect from the next frame on. Scales are held to 0 ... kMaxScale;
    // a scale that is not a number counts as 0.
    void SetScale(float scale);

    // A paused clock gives frames of no game time and no physics steps, whatever
    // the scale; real time still runs. Takes effect from the next frame on.
    void SetPaused(bool paused) { paused_ = paused; }
    bool Paused() const { return paused_; }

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
    bool paused_ = false;
};

}  // namespace Engine
