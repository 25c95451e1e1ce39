#pragma once
// The state of one finger in a frame. 0..4 equal the phases touch platforms report.

#include <cstdint>

namespace CommonFennelHC {

enum class TouchInfo : int32_t {
    None = -1,
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};

}  // namespace CommonFennelHC
