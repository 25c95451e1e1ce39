#include "engine/time/FrameClock.h"

#include <algorithm>

namespace Engine {

int FrameClock::BeginFrame(double realDelta) {
    realDelta = std::max(realDelta, 0.0);
    ++frameCount_;
    unscaledDelta_ = realDelta;
    delta_ = std::min(realDelta, kMaxFrameDelta) * scale_;
    realTime_ += realDelta;
    scaledTime_ += delta_;
    accumulator_ += delta_;
    int steps = 0;
    // The tolerance keeps sums of 1/60 from losing a step to rounding.
    while (accumulator_ + 1e-9 >= kFixedStep) {
        accumulator_ -= kFixedStep;
        ++steps;
    }
    return steps;
}

}  // namespace Engine
