#pragma once
// What a pointer callback (Component::OnPointerDown, OnDrag, ...) is told.

#include "engine/math/Math.h"

#include <cstdint>

namespace Engine {

struct PointerEvent {
    int32_t pointerId = 0;     // the touch's finger id (the mouse is finger 0)
    Vec2 position{0.0f};       // screen pixels, bottom-left origin
    Vec2 delta{0.0f};          // pixels moved since the previous event of this pointer
    Vec2 pressPosition{0.0f};  // where the pointer went down
    bool dragging = false;     // a drag has begun
};

}  // namespace Engine
