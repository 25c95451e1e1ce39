/*
 * The vibration kinds a caller can request, each with an explicit value.
 */
#pragma once

#include <cstdint>

namespace CommonFennelHC {

enum class VibrationType : int32_t {
    Tiny = 999,
    Light = 1519,
    Medium = 1520,
    Success = 1521,
};

}  // namespace CommonFennelHC
