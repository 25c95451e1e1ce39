/*
 * Shorthands for writing a Transform's local position. Changing x alone reads the whole vector,
 * edits a copy and writes it back, so y and z keep their values.
 */
#pragma once

#include "engine/scene/Transform.h"

namespace CommonFennelHC {

class TransformExtensions {
public:
    static void SetLocalPositionX(Engine::Transform& t, float x) {
        Engine::Vec3 p = t.LocalPosition();
        p.x = x;
        t.SetLocalPosition(p);
    }
    static void SetLocalPosition(Engine::Transform& t, float x, float y, float z) {
        t.SetLocalPosition({x, y, z});
    }
    static void AddLocalPositionX(Engine::Transform& t, float x) {
        SetLocalPositionX(t, t.LocalPosition().x + x);
    }
};

}  // namespace CommonFennelHC
