#pragma once
// The Bullet objects behind one PhysicsWorld and the hooks through which that
// world decides which pairs may touch. Internal to engine/physics.

#include "engine/math/Math.h"

#include <btBulletDynamicsCommon.h>

namespace Engine {

class PhysicsWorld;

// What a Bullet collision object stands for, kept in its user index; its user
// pointer is then the RigidBody or the Collider.
enum BulletObjectKind : int {
    kBodyObject = 1,      // the compound of a RigidBody
    kColliderObject = 2,  // a collider of its own: static, or a trigger under a body
};

class BulletWorld {
public:
    explicit BulletWorld(PhysicsWorld& owner);
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    btDiscreteDynamicsWorld& World() { return world_; }
    btCollisionDispatcher& Dispatcher() { return dispatcher_; }

    void AddBody(btRigidBody& body);
    void RemoveBody(btRigidBody& body);
    // A collider with no body: never tested against other static objects.
    void AddStatic(btCollisionObject& object);
    // A trigger that moves with a body: tested against everything.
    void AddFollower(btCollisionObject& object);
    void RemoveObject(btCollisionObject& object);
    // Drops the object's contact caches, after its shape changed.
    void ForgetContacts(btCollisionObject& object);
    // Brings the object's broadphase box up to date with its pose.
    void RefreshBounds(btCollisionObject& object);
    // Distance from `origin` past which the world holds nothing (units).
    float Reach(Vec3 origin) const;

private:
    class FilteringDispatcher : public btCollisionDispatcher {
    public:
        FilteringDispatcher(btCollisionConfiguration* config, PhysicsWorld& owner)
            : btCollisionDispatcher(config), owner_(owner) {}
        PhysicsWorld& Owner() const { return owner_; }

    private:
        PhysicsWorld& owner_;
    };

    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    static bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b);

    btDefaultCollisionConfiguration config_;
    FilteringDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
};

}  // namespace Engine
