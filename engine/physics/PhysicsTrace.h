#pragma once
// An observer of one PhysicsWorld for measuring tools: it is shown the Bullet
// world right before and after every step and every ray cast as it is handed to
// Bullet, so a tool can record what the simulation was asked to do and replay
// it elsewhere. A world has no observer unless one is set, and then pays one
// pointer test per step and per ray.
//
// Only tools that include Bullet themselves can read what they are shown; the
// game never sees this type.

#include "engine/math/Math.h"

#include <cstdint>

class btCollisionObject;
class btDiscreteDynamicsWorld;

namespace Engine {

class PhysicsTrace {
public:
    virtual ~PhysicsTrace() = default;

    // Every pose, velocity, force and shape as the coming step of `dt` seconds gets them.
    virtual void BeforeStep(const btDiscreteDynamicsWorld& world, float dt) = 0;
    virtual void AfterStep(const btDiscreteDynamicsWorld& world) = 0;
    // A ray from `from` to `to` on the layers of `layerMask`, with the world
    // already brought up to date for it; `hit` is what it found.
    virtual void RayCast(const btDiscreteDynamicsWorld& world, Vec3 from, Vec3 to, uint32_t layerMask,
                         bool hit) = 0;

protected:
    // What the engine knows of a Bullet object beyond Bullet: the layer bits of
    // the colliders it stands for, the layer of a compound's child, and the body
    // a trigger under a body moves with (null for the others).
    static uint32_t LayersOf(const btCollisionObject& object);
    static int ChildLayer(const btCollisionObject& object, int child);
    static const btCollisionObject* MovesWith(const btCollisionObject& object);
};

}  // namespace Engine
