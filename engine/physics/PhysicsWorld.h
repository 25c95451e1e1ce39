#pragma once
// The rigid-body simulation of one scene, on Bullet. Bodies and colliders join
// the world of their scene when they become active and enabled, and leave it
// when they stop being so; a world made after them adopts those already live.
// The engine loop calls Step once per fixed step (EngineLoop::simulate).
//
// Step(dt):
//   1. poses written by code are noticed through Transform::PoseVersion (own or
//      inherited changes since our last write-back): bodies are teleported there
//      keeping their velocity, static colliders and compound children follow;
//   2. bodies and colliders added, removed, re-parented or reshaped since the
//      last step are placed (compound shapes regrouped, mass recomputed);
//   3. pending MoveTo/RotateTo, forces and impulses are applied;
//   4. Bullet simulates dt with gravity along world -y;
//   5. every body's world pose is written back to its transform (a body under
//      another object keeps its own simulated pose: only code moves drag it along);
//   6. trigger exits, trigger enters, then collision enters are delivered to live
//      components, each call guarded by Scene::Guard.
// Queries (RayCast) do 1 and 2 first, so they see what code has just built or moved.
// Deterministic: the same calls in the same order give bit-identical poses.
//
// Trigger events: a body gets one OnTriggerEnter per volume it enters with any of
// its colliders and one OnTriggerExit once none of them overlaps it; the volume's
// object gets OnTriggerEnter/Exit per entering collider. Pairs of triggers are
// ignored. A collider that leaves the world (deactivated, disabled) while inside
// a volume gives the exits at the next step; one destroyed meanwhile gives none
// to the volume, since there is nothing left to pass.
//
// Collision events: OnCollisionEnter once per (body, other collider) when contact
// begins, to the body's object; both bodies of a body-body contact get their own
// record. Contact normals point from the receiving body toward the other collider.
// Kinematic bodies do not collide with static colliders or other kinematic bodies.

#include "engine/math/Math.h"
#include "engine/util/StableSort.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class btCollisionObject;

namespace Engine {

class BulletWorld;
class Collider;
class ContactTracker;
class PhysicsTrace;
class RigidBody;
class Scene;
struct RaycastHit;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world Physics::RayCast uses: the first one made, unless set otherwise.
    static PhysicsWorld* Active();
    static void SetActive(PhysicsWorld* world);
    // The world of `scene`, or null.
    static PhysicsWorld* Of(const Scene& scene);

    Scene& GetScene() const { return scene_; }

    // One fixed step of `dt` seconds. Not to be called from a physics callback.
    void Step(float dt);

    Vec3 Gravity() const;  // units/s²
    void SetGravity(Vec3 gravity);

    // Whether colliders on layers a and b (0..31) touch; all pairs do by default.
    // Applies to triggers too; ray casts use their own mask instead.
    void SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    // Nearest collider along the ray within maxDistance whose object's layer is
    // in layerMask (bit n = layer n); trigger volumes count, except one the ray
    // starts inside. On a miss returns false and resets `hit`. An infinite
    // maxDistance reaches everything in the world.
    bool RayCast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit);

    size_t BodyCount() const { return bodies_.size(); }

    // An observer shown every step and ray (measuring tools); null for none.
    void SetTrace(PhysicsTrace* trace) { trace_ = trace; }

private:
    class RayFilter;
    friend class BulletWorld;
    friend class Collider;
    friend class ContactTracker;
    friend class PhysicsTrace;
    friend class RigidBody;

    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ReviewOwner(Collider& collider);
    void Reshape(Collider& collider);
    void Rescale(Collider& collider);

    RigidBody* FindOwner(const Collider& collider) const;
    void AssignOwner(Collider& collider, RigidBody* owner);
    void Enlist(Collider& collider, RigidBody* owner);
    void Delist(Collider& collider);
    void MarkPending(Collider& collider);
    void Place(Collider& collider);
    void Unplace(Collider& collider);
    void PlaceStandalone(Collider& collider);
    void MarkMassDirty(RigidBody& body);

    void PushPoses(bool forQuery);
    void ReviewBodyChildren(RigidBody& body, bool forQuery);
    void SyncStatic(Collider& collider);
    void FollowBody(RigidBody& body, bool forQuery);
    void Flush();
    void ApplyMotion();
    void WriteBack();
    void SortWriteOrder();
    void PrepareQuery();

    // The contact filter, asked for every pair Bullet is about to test.
    bool PairAllowed(const btCollisionObject& a, const btCollisionObject& b) const;
    static RigidBody* BodyOf(const btCollisionObject& object);
    // Layer bits of the colliders an object stands for.
    static uint32_t LayersOf(const btCollisionObject& object);
    // The collider behind a contact or hit on `object`; `child` picks a compound's child.
    static Collider* ColliderOf(const btCollisionObject& object, int child);
    // The Bullet object of the body a trigger under a body moves with; null for the others.
    static const btCollisionObject* CarrierOf(const btCollisionObject& object);

    Scene& scene_;
    std::array<uint32_t, 32> collide_;  // bit b of collide_[a]: layers a and b touch
    std::unique_ptr<BulletWorld> bullet_;
    std::unique_ptr<ContactTracker> contacts_;
    std::vector<RigidBody*> bodies_;     // registered, in registration order
    std::vector<Collider*> statics_;     // registered colliders with no body
    std::vector<RigidBody*> newBodies_;  // registered, not yet created in Bullet
    std::vector<Collider*> pending_;     // registered, not yet placed
    std::vector<RigidBody*> massDirty_;
    std::vector<RigidBody*> creating_;  // Flush's lists, kept for their storage
    std::vector<Collider*> placing_;
    std::vector<RigidBody*> writeOrder_;  // bodies_, parents before their descendants
    std::vector<KeyedItem<RigidBody*>> writeSort_;
    std::vector<Collider*> below_;  // AddBody's, kept for its storage
    bool writeOrderDirty_ = false;
    uint64_t seenChanges_ = ~uint64_t{0};  // Transform::ChangeCount() when poses were last in sync
    bool stepping_ = false;
    PhysicsTrace* trace_ = nullptr;
};

}  // namespace Engine
