#pragma once
// Resizing a UI rect around its pivot: the pivot point stays where it is and the
// rect grows or shrinks on both sides in the pivot's proportion.

#include "engine/math/Math.h"

namespace Engine {
class UiRect;
}

namespace CommonFennelHC {

class UiRectExtensions {
public:
    static void SetSize(Engine::UiRect& trans, Engine::Vec2 newSize);
    static void SetWidth(Engine::UiRect& trans, float newSize);
    static void SetHeight(Engine::UiRect& trans, float newSize);
};

}  // namespace CommonFennelHC
