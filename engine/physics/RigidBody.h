#pragma once
// A rigid body. Its shape is the compound of the colliders on its object and on
// the descendants that have no body of their own; the centre of mass is the
// object's origin. The body lives in the PhysicsWorld of its scene while it is
// active and enabled.
//
// Velocities, flags and mass take effect at once. MoveTo, RotateTo, forces and
// impulses are applied at the next physics step. When code writes the object's
// transform (or an ancestor's), the body is teleported there at the next step
// (or query), keeping its velocity; the physics writes the body's world pose
// back to the transform after every step.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class btCompoundShape;
class btRigidBody;

namespace Engine {

class BulletWorld;
class Collider;
class PhysicsWorld;
class SceneObject;

enum class ForceMode {
    Force,    // continuous, acting during the coming step only (N)
    Impulse,  // an instant change of momentum (N·s)
};

class RigidBody final : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    // Adds a RigidBody to `object` if it has none yet. Returns the new body, or
    // null when the object already carries one (and then adds nothing).
    static RigidBody* AddTo(SceneObject& object);

    float Mass() const { return mass_; }
    void SetMass(float kg);
    float Drag() const { return drag_; }
    void SetDrag(float perSecond);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float perSecond);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    // A kinematic body moves only when code moves it; it pushes dynamic bodies
    // without being pushed back, and still enters trigger volumes.
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    // Locks rotation about the world x, y and z axes.
    void SetRotationLocks(bool x, bool y, bool z);
    bool RotationLockedX() const { return lockRotationX_; }
    bool RotationLockedY() const { return lockRotationY_; }
    bool RotationLockedZ() const { return lockRotationZ_; }

    Vec3 Velocity() const;  // units/s
    void SetVelocity(Vec3 velocity);
    Vec3 AngularVelocity() const;  // rad/s about world axes
    void SetAngularVelocity(Vec3 radiansPerSecond);

    // The pose in the simulation: as of the last step, or of the transform
    // before the body's first step. Pending MoveTo/RotateTo are not included.
    Vec3 Position() const;
    Quat Rotation() const;

    // Take effect at the next step. A dynamic body is teleported and keeps its
    // velocity; a kinematic one sweeps there during the step, pushing what is in its way.
    void MoveTo(Vec3 position);
    void RotateTo(Quat rotation);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // `point` in world space; off the centre of mass the force also turns the body.
    void AddForceAt(Vec3 force, Vec3 point, ForceMode mode = ForceMode::Force);

    template <class V>
    void Fields(V& v) {
        v("mass", mass_);
        v("drag", drag_);
        v("angularDrag", angularDrag_);
        v("useGravity", useGravity_);
        v("isKinematic", isKinematic_);
        v("lockRotationX", lockRotationX_);
        v("lockRotationY", lockRotationY_);
        v("lockRotationZ", lockRotationZ_);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    // Reports bad values from level data and applies the fields to a live body.
    void OnEdited() override;

private:
    friend class PhysicsWorld;
    friend class ContactTracker;

    // Run by the world.
    void Create(BulletWorld& bullet);
    void Release(BulletWorld& bullet);
    void AttachChild(Collider& collider);
    void DetachChild(Collider& collider);
    void MoveChild(Collider& collider);
    void RefreshMass();
    void ApplySettings();
    void Teleport(Vec3 position, Quat rotation);
    void ApplyPendingMotion();
    bool WriteBack();
    uint32_t ChildLayers() const;

    float mass_ = 1.0f;          // kg
    float drag_ = 0.0f;          // 1/s: linear velocity decays as exp(-drag·t)
    float angularDrag_ = 0.05f;  // 1/s: angular velocity decays as exp(-angularDrag·t)
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool lockRotationX_ = false;
    bool lockRotationY_ = false;
    bool lockRotationZ_ = false;

    // Held here while the body has no simulation counterpart yet.
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};

    std::optional<Vec3> moveTarget_;
    std::optional<Quat> rotateTarget_;
    Vec3 force_{0.0f};           // N, summed until the next step
    Vec3 torque_{0.0f};          // N·m
    Vec3 impulse_{0.0f};         // N·s
    Vec3 angularImpulse_{0.0f};  // N·m·s

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    // From the block pool: bodies and their lists are made mid-race (a wreck).
    using ColliderList = std::vector<Collider*, PoolAllocator<Collider*>>;
    ColliderList colliders_;            // every registered collider it owns, in registration order
    ColliderList children_;             // those in the compound, by child index
    mutable uint32_t childLayers_ = 0;  // ChildLayers() as of childLayersAt_
    mutable uint64_t childLayersAt_ = 0;
    mutable bool childLayersDirty_ = true;
    bool massDirty_ = false;
    uint32_t seenVersion_ = 0;    // transform pose version after our last write
    Vec3 writtenPosition_{0.0f};  // the pose last written to the transform
    Quat writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 stepStartVelocity_{0.0f};  // for the relative velocity of contacts
};

}  // namespace Engine
