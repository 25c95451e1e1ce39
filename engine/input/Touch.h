#pragma once
// One finger on the screen as the game sees it in the current frame.

#include "engine/math/Math.h"

#include <cstdint>

namespace Engine {

// The values equal the phase numbers touch platforms report.
enum class TouchPhase : int32_t {
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Cancelled = 4,
};

struct Touch {
    int32_t fingerId = 0;      // small id, stable for the touch's life; the lowest free one is reused
    Vec2 position{0.0f};       // screen pixels, (0, 0) at the bottom left
    Vec2 deltaPosition{0.0f};  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace Engine
