#pragma once
// Clips everything below its object to its rectangle's screen bounds, for
// drawing and for the pointer alike (a bar's fill revealed by a shrinking mask).
// Nested masks intersect.

#include "engine/scene/Component.h"

namespace Engine {

class UiRectMask final : public Component {};

}  // namespace Engine
