#pragma once
// Turns the contacts Bullet found in a step into trigger and collision events,
// and delivers them. Internal to engine/physics.

#include "engine/physics/Collision.h"
#include "engine/physics/detail/PairTracker.h"
#include "engine/scene/Ref.h"

#include <vector>

class btPersistentManifold;

namespace Engine {

class BulletWorld;
class PhysicsWorld;
class Collider;
class RigidBody;

class ContactTracker {
public:
    ContactTracker();

    // Reads every contact manifold after a step. The events it finds are held,
    // with copies of their contact data, until Deliver.
    void Collect(BulletWorld& bullet, const PhysicsWorld& world);
    // Trigger exits, then trigger enters, then collision enters. A call goes to
    // every live component of the receiving object, each guarded on its own.
    void Deliver();

private:
    // Contact points of one manifold between the same two colliders, as seen
    // from one of them.
    struct Source {
        const btPersistentManifold* manifold;
        int firstPoint;
        int pointCount;
        bool receiverIsFirst;  // the receiving body's collider is the manifold's first object
    };
    struct TriggerCall {
        Ref<Component> receiver;  // the body, or the volume's collider: its object gets the call
        Ref<Component> argument;  // the collider passed
        bool enter;
    };
    struct CollisionCall {
        Ref<Component> receiver;  // the body
        Ref<Component> other;     // the other collider
        Collision record;
    };

    void AddManifold(const btPersistentManifold& manifold);
    void AddContact(const btPersistentManifold& manifold, int firstPoint, int pointCount, Collider& a,
                    Collider& b, bool touching);
    void QueueTriggers(const PairTracker& tracker, bool bodyReceives);
    void QueueCollision(const PairTracker::Pair& pair);

    PairTracker collisions_;      // (body, other collider)
    PairTracker bodyTriggers_;    // (body, volume)
    PairTracker volumeTriggers_;  // (entering collider, volume)
    std::vector<Source> sources_;
    std::vector<TriggerCall> exits_, enters_;
    // Reused from step to step with their contact lists: the first
    // collisionCount_ are this step's.
    std::vector<CollisionCall> collisionCalls_;
    size_t collisionCount_ = 0;
};

}  // namespace Engine
