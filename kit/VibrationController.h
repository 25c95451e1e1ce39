#pragma once
// The single entry point for device vibration. On the target phones it
// performs no action, and this build does the same on every platform: each
// request is accepted and dropped (counted, so tests can see it arrived).

#include "kit/VibrationType.h"

#include <cstdint>

namespace CommonFennelHC {

class VibrationController {
public:
    static void Vibration(VibrationType type);
    // Requests received since start (or the last reset), and the last type.
    static uint64_t RequestCount() { return requests_; }
    static VibrationType LastRequest() { return last_; }
    static void ResetCounters() { requests_ = 0; }

private:
    static inline uint64_t requests_ = 0;
    static inline VibrationType last_ = VibrationType::Tiny;
};

}  // namespace CommonFennelHC
