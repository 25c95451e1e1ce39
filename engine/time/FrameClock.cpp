#include "engine/time/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void FrameClock::SetScale(float scale) {
    double s = static_cast<double>(scale);
    scale_ = std::isnan(s) ? 0.0 : std::clamp(s, 0.0, kMaxScale);
}

int FrameClock::BeginFrame(double realDelta) {
    if (!std::isfinite(realDelta) || realDelta < 0.0) realDelta = 0.0;
    ++frameCount_;
    unscaledDelta_ = realDelta;
    delta_ = paused_ ? 0.0
                     : std::min(std::min(realDelta, kMaxFrameDelta) * scale_, kMaxStepsPerFrame * kFixedStep);
    realTime_ += realDelta;
    scaledTime_ += delta_;
    accumulator_ += delta_;
    int steps = 0;
    // The tolerance keeps sums of 1/60 from losing a step to rounding.
    while (accumulator_ + 1e-9 >= kFixedStep && steps < kMaxStepsPerFrame) {
        accumulator_ -= kFixedStep;
        ++steps;
    }
    // What the cap left over is dropped rather than carried into a spiral of late frames.
    accumulator_ = std::min(accumulator_, kFixedStep);
    return steps;
}

}  // namespace Engine
