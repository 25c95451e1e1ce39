#pragma once
// What a race asked of Bullet, as operations in the order they happened: objects
// added and removed with their shapes and filters, the state the engine gave
// every body before each step, each step, each ray cast. PhysicsRecorder writes
// it from a live engine world; RawReplay plays it into a Bullet world of its own.

#include <LinearMath/btTransform.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace Fennel::Bench {

// A copy of a Bullet shape, enough to build an equal one.
struct ShapeCopy {
    int type = -1;            // Bullet's proxy type (BOX_SHAPE_PROXYTYPE, ...)
    btVector3 size{0, 0, 0};  // box: half extents without margin; sphere, capsule: x radius, y half height
    float margin = 0.0f;
    int upAxis = 1;               // capsules
    int layer = -1;               // a compound's child: its collider's layer
    std::vector<float> vertices;  // triangle meshes: x, y, z per vertex
    std::vector<int> indices;     // three per triangle
    std::vector<btTransform> childPoses;
    std::vector<ShapeCopy> children;  // compounds

    bool operator==(const ShapeCopy& o) const;
};

// What an object is made with, changed only when the engine reconfigures it.
struct ObjectSetup {
    bool rigid = false;       // a btRigidBody, else a plain collision object
    int collisionFlags = 0;   // static, kinematic, no contact response
    int group = 0, mask = 0;  // broadphase filter
    int activation = 0;
    uint32_t layers = 0;  // of the colliders the object stands for
    int carrier = -1;     // a trigger under a body: that body's id
    float inverseMass = 0.0f;
    btVector3 inverseInertia{0, 0, 0};
    btVector3 gravity{0, 0, 0};
    btVector3 linearFactor{1, 1, 1}, angularFactor{1, 1, 1};
    float linearDamping = 0.0f, angularDamping = 0.0f;
    int bodyFlags = 0;

    bool operator==(const ObjectSetup& o) const;
    // Whether the broadphase must see the object anew: who it may touch changed.
    bool FiltersLike(const ObjectSetup& o) const;
};

// A body as the coming step gets it (or as a query finds it).
struct BodyState {
    btTransform pose = btTransform::getIdentity();
    btTransform interpolation = btTransform::getIdentity();
    btVector3 linear{0, 0, 0}, angular{0, 0, 0};
    btVector3 force{0, 0, 0}, torque{0, 0, 0};
};

struct RayCopy {
    btVector3 from, to;
    uint32_t mask;
    bool hit;  // what the engine's ray found
};

struct PhysicsOp {
    enum Kind : uint8_t {
        Add,      // object `id`: setups/shapes[index], then its first pose (Place or Body) follows
        Remove,   // object `id`
        Reshape,  // object `id` gets shapes[index]
        Reset,    // object `id` gets setups[index]
        Place,    // a plain object's pose: places[index]; `refresh` its bounds
        Body,     // a body's state: bodies[index]; `refresh` its bounds
        Step,     // `dt` seconds
        Ray,      // rays[index]
        Layers,   // layerMatrices[index]: bit b of row a: layers a and b touch
    };
    Kind kind;
    bool refresh = false;
    int id = -1;
    uint32_t index = 0;
    float dt = 0.0f;
};

struct PhysicsRecording {
    btVector3 gravity{0, -9.81f, 0};
    std::vector<PhysicsOp> ops;
    std::vector<ObjectSetup> setups;
    std::vector<ShapeCopy> shapes;
    std::vector<BodyState> bodies;
    std::vector<btTransform> places;
    std::vector<RayCopy> rays;
    std::vector<std::array<uint32_t, 32>> layerMatrices;
    // Each step's resulting body poses (id, pose), to check a replay by.
    std::vector<std::vector<std::pair<int, btTransform>>> afterStep;
    size_t firstTimedOp = 0;  // the ops before it build the world as the race found it
    size_t raceEndOp =
        std::numeric_limits<size_t>::max();  // the ops from it on come after the race's end (the rollout)
    int objectIds = 0;                       // ids run from 0 to this
    size_t steps = 0;
};

}  // namespace Fennel::Bench
