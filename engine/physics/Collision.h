#pragma once
// What a body's OnCollisionEnter receives: the other collider, the contact
// points between the two, and how fast the body was closing in.

#include "engine/math/Math.h"

#include <vector>

namespace Engine {

class Collider;
class RigidBody;
class SceneObject;

struct ContactPoint {
    Vec3 point{0.0f};         // on the other collider's surface (world)
    Vec3 normal{0.0f};        // unit, pointing from the receiving body toward the other collider
    float separation = 0.0f;  // distance between the surfaces there; negative when they overlap (units)
};

// Valid for the duration of the callback; keep Refs to hold any of it longer.
struct Collision {
    Collider* collider = nullptr;        // the other collider
    SceneObject* object = nullptr;       // the other collider's object (its layer and tag)
    RigidBody* rigidBody = nullptr;      // the body the other collider belongs to; null when static
    std::vector<ContactPoint> contacts;  // at least one
    // The receiving body's velocity minus the other's, as they were at the
    // start of the step in which the contact began (units/s).
    Vec3 relativeVelocity{0.0f};
};

}  // namespace Engine
