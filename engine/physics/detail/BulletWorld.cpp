#include "engine/physics/detail/BulletWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/scene/SceneObject.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr int kBodyGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kEverything = btBroadphaseProxy::AllFilter;

// Bullet's pools of contact manifolds and pair algorithms. Its default, 4,096
// each, writes about 4.7 MiB per world when made; the busiest race (a wrecked
// car of 30 blocks) peaks at 40 manifolds. Past the pool, Bullet takes them
// from its allocator, the kept heap.
btDefaultCollisionConstructionInfo PoolSizes() {
    constexpr int kPooled = 256;
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kPooled;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPooled;
    return info;
}

}  // namespace

BulletWorld::BulletWorld(PhysicsWorld& owner)
    : config_(PoolSizes()),
      dispatcher_(&config_, owner),
      world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    dispatcher_.setNearCallback(&NearCallback);
    world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Static objects sleep and get their bounds refreshed by us when moved.
    world_.setForceUpdateAllAabbs(false);
    // Layers of compound children are checked per child pair. The hooks are
    // process-wide; they find the right world through the colliders.
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
}

void BulletWorld::AddBody(btRigidBody& body) {
    world_.addRigidBody(&body, kBodyGroup, kEverything);
}

void BulletWorld::RemoveBody(btRigidBody& body) {
    world_.removeRigidBody(&body);
}

void BulletWorld::AddStatic(btCollisionObject& object) {
    object.setActivationState(ISLAND_SLEEPING);
    world_.addCollisionObject(&object, kStaticGroup, kEverything ^ kStaticGroup);
}

void BulletWorld::AddFollower(btCollisionObject& object) {
    object.setActivationState(DISABLE_DEACTIVATION);
    world_.addCollisionObject(&object, kBodyGroup, kEverything);
}

void BulletWorld::RemoveObject(btCollisionObject& object) {
    world_.removeCollisionObject(&object);
}

void BulletWorld::ForgetContacts(btCollisionObject& object) {
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle()) {
        world_.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher_);
    }
}

void BulletWorld::RefreshBounds(btCollisionObject& object) {
    if (object.getBroadphaseHandle()) world_.updateSingleAabb(&object);
}

float BulletWorld::Reach(Vec3 origin) const {
    btVector3 lo, hi;
    broadphase_.getBroadphaseAabb(lo, hi);
    Vec3 far(std::max(std::fabs(lo.x() - origin.x), std::fabs(hi.x() - origin.x)),
             std::max(std::fabs(lo.y() - origin.y), std::fabs(hi.y() - origin.y)),
             std::max(std::fabs(lo.z() - origin.z), std::fabs(hi.z() - origin.z)));
    return glm::length(far) + 1.0f;
}

void BulletWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                               const btDispatcherInfo& info) {
    const auto& self = static_cast<const FilteringDispatcher&>(dispatcher);
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!self.Owner().PairAllowed(*a, *b)) {
        // Drop what the pair knew, or its old contact points would still be solved.
        if (pair.m_algorithm) {
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool BulletWorld::ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ca = static_cast<const Collider*>(a->getUserPointer());
    const auto* cb = static_cast<const Collider*>(b->getUserPointer());
    if (ca == nullptr || cb == nullptr || ca->world_ == nullptr) return true;
    return ca->world_->LayersCollide(ca->Object().Layer(), cb->Object().Layer());
}

}  // namespace Engine
