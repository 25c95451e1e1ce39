/*
 * Keeps a body's settings and velocities in plain fields and mirrors them onto a btRigidBody and
 * its compound shape, which exist only between Create and Release. Setters work at any time:
 * without a Bullet body they only store, and Create applies what was stored. Moves, forces and
 * impulses are queued in fields until ApplyPendingMotion hands them to Bullet, and WriteBack then
 * copies the simulated pose to the transform. AttachChild, DetachChild and MoveChild keep the
 * compound's children matched to children_, index for index.
 */
#include "engine/physics/RigidBody.h"

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/BulletShape.h"
#include "engine/physics/detail/BulletWorld.h"
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Engine {
namespace {

void RequireFinite(Vec3 v, const char* what) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        throw std::invalid_argument(std::string("RigidBody: ") + what + " must be finite");
    }
}

// Bullet's damping d scales velocity by (1 - d)^dt; a decay rate k (1/s) is exp(-k·dt).
btScalar DampingOf(float perSecond) {
    return 1.0f - std::exp(-perSecond);
}

}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (world_ != nullptr) world_->RemoveBody(*this);
}

// An object that already has a body gets no second one: the result is then null, not the existing
// body.
RigidBody* RigidBody::AddTo(SceneObject& object) {
    if (object.GetComponent<RigidBody>() != nullptr) return nullptr;
    return &object.AddComponent<RigidBody>();
}

// With no world in the scene nothing happens here and world_ stays as it was; a world made later
// adopts the body.
void RigidBody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Of(GetScene())) world->AddBody(*this);
}

void RigidBody::OnDisable() {
    if (world_ != nullptr) world_->RemoveBody(*this);
}

// Write-back has to reach a parent body before the bodies below it, so a new parent makes the
// stored order stale. Only the flag is set here; the pose is left alone.
void RigidBody::OnTransformParentChanged() {
    if (world_ != nullptr) world_->writeOrderDirty_ = true;
}

// Edited values are repaired and logged, where the setters throw. The negated comparisons also
// catch NaN, which fails every comparison: a mass of -2 or NaN becomes 1.
void RigidBody::OnEdited() {
    const std::string where = "RigidBody on '" + Object().Name() + "': ";
    if (!(mass_ > 0.0f) || !std::isfinite(mass_)) {
        Log::Error(where + "mass must be positive, got " + std::to_string(mass_) + "; using 1");
        mass_ = 1.0f;
    }
    if (!(drag_ >= 0.0f)) {
        Log::Error(where + "drag must not be negative, got " + std::to_string(drag_) + "; using 0");
        drag_ = 0.0f;
    }
    if (!(angularDrag_ >= 0.0f)) {
        Log::Error(where + "angularDrag must not be negative, got " + std::to_string(angularDrag_) +
                   "; using 0");
        angularDrag_ = 0.0f;
    }
    ApplySettings();
    RefreshMass();
}

// ---- settings ---------------------------------------------------------------

void RigidBody::SetMass(float kg) {
    if (!(kg > 0.0f) || !std::isfinite(kg)) throw std::invalid_argument("RigidBody: mass must be positive");
    mass_ = kg;
    RefreshMass();
}

void RigidBody::SetDrag(float perSecond) {
    if (!(perSecond >= 0.0f)) throw std::invalid_argument("RigidBody: drag must not be negative");
    drag_ = perSecond;
    ApplySettings();
}

void RigidBody::SetAngularDrag(float perSecond) {
    if (!(perSecond >= 0.0f)) throw std::invalid_argument("RigidBody: angular drag must not be negative");
    angularDrag_ = perSecond;
    ApplySettings();
}

void RigidBody::SetUseGravity(bool use) {
    useGravity_ = use;
    ApplySettings();
}

void RigidBody::SetRotationLocks(bool x, bool y, bool z) {
    lockRotationX_ = x;
    lockRotationY_ = y;
    lockRotationZ_ = z;
    ApplySettings();
}

void RigidBody::SetKinematic(bool kinematic) {
    // Without this return, setting the same value again would stop a moving body.
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    velocity_ = Vec3(0.0f);
    angularVelocity_ = Vec3(0.0f);
    if (!body_) return;
    // Whichever way it switches, the body starts at rest where it is.
    body_->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body_->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    // Bullet derives a kinematic body's velocity from the gap between the interpolation pose and
    // the current one. Closing the gap keeps leftover motion from being read as a sweep.
    body_->setInterpolationWorldTransform(body_->getWorldTransform());
    body_->clearForces();
    RefreshMass();
}

void RigidBody::ApplySettings() {
    if (!body_) return;
    body_->setDamping(DampingOf(drag_), DampingOf(angularDrag_));
    // The factor scales torque per world axis: locking x and z gives (0, 1, 0), so torque turns
    // the body only about world y.
    body_->setAngularFactor(
        btVector3(lockRotationX_ ? 0.0f : 1.0f, lockRotationY_ ? 0.0f : 1.0f, lockRotationZ_ ? 0.0f : 1.0f));
    int flags = body_->getFlags();
    // The flag stops Bullet's world from putting its own gravity on this body; the other flag bits
    // are kept. RefreshMass sets the matching gravity on the body itself.
    body_->setFlags(useGravity_ ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY));
    RefreshMass();
}

// Rebuilds everything that depends on mass, the kinematic state or the child shapes. world_ must
// be set whenever body_ exists, since gravity is read from it.
void RigidBody::RefreshMass() {
    if (!body_) return;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    btScalar mass = 0.0f;
    if (!isKinematic_) {
        mass = mass_;
        if (compound_->getNumChildShapes() > 0) {
            compound_->calculateLocalInertia(mass, inertia);
        } else {
            // With no child shapes there is no extent to compute from, and zero inertia would mean
            // a body that cannot turn. A solid cube of side 1 has m/6 per axis, so a mass of 6
            // gives 1.
            inertia.setValue(mass / 6.0f, mass / 6.0f, mass / 6.0f);  // a unit cube
        }
    }
    // Mass zero while kinematic, or the solver spoils its velocity. That also
    // marks it static, so the kinematic flag goes on again after.
    body_->setMassProps(mass, inertia);
    int flags = body_->getCollisionFlags();
    if (isKinematic_) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    }
    body_->setCollisionFlags(flags);
    // setMassProps stores only the local inverse inertia; this derives the world-space tensor,
    // which torques use, from the current rotation.
    body_->updateInertiaTensor();
    // Bullet keeps gravity as a force: set it again after every change of mass.
    const bool falls = useGravity_ && !isKinematic_;
    body_->setGravity(falls ? ToBt(world_->Gravity()) : btVector3(0.0f, 0.0f, 0.0f));
}

// ---- state ------------------------------------------------------------------

Vec3 RigidBody::Velocity() const {
    return body_ ? ToVec3(body_->getLinearVelocity()) : velocity_;
}

void RigidBody::SetVelocity(Vec3 velocity) {
    RequireFinite(velocity, "velocity");
    velocity_ = velocity;
    // A kinematic body takes its velocity from its motion, so only the field changes for it, and
    // Velocity() goes on returning Bullet's value.
    if (body_ && !isKinematic_) body_->setLinearVelocity(ToBt(velocity));
}

Vec3 RigidBody::AngularVelocity() const {
    return body_ ? ToVec3(body_->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vec3 radiansPerSecond) {
    RequireFinite(radiansPerSecond, "angular velocity");
    angularVelocity_ = radiansPerSecond;
    if (body_ && !isKinematic_) body_->setAngularVelocity(ToBt(radiansPerSecond));
}

// While a Bullet body exists this is the simulated pose, so a queued MoveTo does not show until it
// has been applied.
Vec3 RigidBody::Position() const {
    return body_ ? ToVec3(body_->getWorldTransform().getOrigin()) : GetTransform().Position();
}

Quat RigidBody::Rotation() const {
    return body_ ? ToQuat(body_->getWorldTransform().getRotation()) : GetTransform().Rotation();
}

// Only the last target set before the next step counts. Position and rotation are queued
// separately, so either can be given alone.
void RigidBody::MoveTo(Vec3 position) {
    RequireFinite(position, "MoveTo position");
    moveTarget_ = position;
}

void RigidBody::RotateTo(Quat rotation) {
    rotateTarget_ = glm::normalize(rotation);
}

// Calls add up until the next step. For a mass of 2 and a step of 0.02 s, a Force of 10 changes
// velocity by 0.1, while an impulse of 10 changes it by 5.
void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    RequireFinite(force, "force");
    (mode == ForceMode::Force ? force_ : impulse_) += force;
}

void RigidBody::AddForceAt(Vec3 force, Vec3 point, ForceMode mode) {
    RequireFinite(point, "force point");
    AddForce(force, mode);
    // The lever arm uses the position at the time of the call. A force (0, 10, 0) applied 1 unit
    // along +x from the body gives a turn of (0, 0, 10).
    const Vec3 turn = glm::cross(point - Position(), force);
    (mode == ForceMode::Force ? torque_ : angularImpulse_) += turn;
}

// ---- run by the world -------------------------------------------------------

void RigidBody::Create(BulletWorld& bullet) {
    if (body_) return;
    const Transform& t = GetTransform();
    compound_ = std::make_unique<btCompoundShape>(true, 4);
    // There is no motion state, so poses are read from the body directly. The inertia is
    // provisional: ApplySettings below ends in RefreshMass, which replaces it.
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(),
                                                  btVector3(1.0f, 1.0f, 1.0f));
    info.m_startWorldTransform = ToBt(t.Position(), t.Rotation());
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex(kBodyObject);
    // Added as a dynamic body even when kinematic: Bullet files a body that
    // arrives static for good, and it would never move once made dynamic.
    bullet.AddBody(*body_);
    // The body never falls asleep, so new forces and velocities act without waking it first.
    body_->setActivationState(DISABLE_DEACTIVATION);
    ApplySettings();
    if (!isKinematic_) {
        body_->setLinearVelocity(ToBt(velocity_));
        body_->setAngularVelocity(ToBt(angularVelocity_));
    }
    seenVersion_ = t.PoseVersion();
    // Read back from Bullet because rotation passes through a matrix and may change in its last
    // bits; WriteBack compares for exact equality.
    writtenPosition_ = ToVec3(body_->getWorldTransform().getOrigin());
    writtenRotation_ = ToQuat(body_->getWorldTransform().getRotation());
}

void RigidBody::Release(BulletWorld& bullet) {
    if (body_) {
        // Saved so that a later Create resumes with the same motion.
        velocity_ = ToVec3(body_->getLinearVelocity());
        angularVelocity_ = ToVec3(body_->getAngularVelocity());
        bullet.RemoveBody(*body_);
    }
    // The body points at the compound, so it goes first.
    body_.reset();
    compound_.reset();
    children_.clear();
    childLayersDirty_ = true;
}

// Needs Create to have run and the collider's shape to be built. The compound only refers to that
// shape, so it must outlive its place here.
void RigidBody::AttachChild(Collider& collider) {
    collider.PoseIn(GetTransform(), collider.localPosition_, collider.localRotation_);
    compound_->addChildShape(ToBt(collider.localPosition_, collider.localRotation_),
                             &collider.built_->Shape());
    collider.childIndex_ = static_cast<int>(children_.size());
    children_.push_back(&collider);
    childLayersDirty_ = true;
}

void RigidBody::DetachChild(Collider& collider) {
    const auto index = static_cast<size_t>(collider.childIndex_);
    // Bullet moves the last child into the freed slot; mirror that.
    compound_->removeChildShapeByIndex(collider.childIndex_);
    // Removal by index leaves the compound's bounds as they were, and the inertia is computed from
    // them.
    compound_->recalculateLocalAabb();
    children_[index] = children_.back();
    children_[index]->childIndex_ = static_cast<int>(index);
    children_.pop_back();
    // Must come after the renumbering: when the removed child is the last one, the line above
    // gives this same collider its old index again. With A, B, C, removing A leaves C, B.
    collider.childIndex_ = -1;
    childLayersDirty_ = true;
}

void RigidBody::MoveChild(Collider& collider) {
    compound_->updateChildTransform(collider.childIndex_,
                                    ToBt(collider.localPosition_, collider.localRotation_));
}

void RigidBody::Teleport(Vec3 position, Quat rotation) {
    const btTransform to = ToBt(position, rotation);
    body_->setCenterOfMassTransform(to);
    // A jump, not a motion: a kinematic body must not sweep (and push) its way there.
    body_->setInterpolationWorldTransform(to);
    writtenPosition_ = position;
    writtenRotation_ = rotation;
}

void RigidBody::ApplyPendingMotion() {
    if (moveTarget_ || rotateTarget_) {
        btTransform to = body_->getWorldTransform();
        if (moveTarget_) to.setOrigin(ToBt(*moveTarget_));
        if (rotateTarget_) to.setRotation(ToBt(*rotateTarget_));
        // Dynamic: a teleport keeping the velocity. Kinematic: Bullet sweeps from
        // the old pose during the step and gives the body that velocity.
        body_->setCenterOfMassTransform(to);
        moveTarget_.reset();
        rotateTarget_.reset();
    }
    if (!isKinematic_) {
        if (force_ != Vec3(0.0f)) body_->applyCentralForce(ToBt(force_));
        if (torque_ != Vec3(0.0f)) body_->applyTorque(ToBt(torque_));
        if (impulse_ != Vec3(0.0f)) body_->applyCentralImpulse(ToBt(impulse_));
        if (angularImpulse_ != Vec3(0.0f)) body_->applyTorqueImpulse(ToBt(angularImpulse_));
    }
    // Cleared for kinematic bodies too, so forces queued meanwhile do not burst out when the body
    // turns dynamic.
    force_ = torque_ = impulse_ = angularImpulse_ = Vec3(0.0f);
}

// Returns whether the transform was written; seenVersion_ is left unchanged. A resting body skips
// the write, unless a parent dragged it, when its own simulated pose must be restored.
bool RigidBody::WriteBack() {
    const btTransform& pose = body_->getWorldTransform();
    const Vec3 p = ToVec3(pose.getOrigin());
    const Quat q = ToQuat(pose.getRotation());
    // A moved version means a parent body was just written, dragging this one along.
    const bool dragged = GetTransform().PoseVersion() != seenVersion_;
    if (p == writtenPosition_ && q == writtenRotation_ && !dragged) return false;
    GetTransform().SetPose(p, q);
    writtenPosition_ = p;
    writtenRotation_ = q;
    return true;
}

uint32_t RigidBody::ChildLayers() const {
    // Asked for every pair and every ray: kept until a child or any layer changes.
    if (childLayersAt_ == SceneObject::LayerChanges() && !childLayersDirty_) return childLayers_;
    uint32_t layers = 0;
    for (const Collider* c : children_) {
        // Children on layers 0 and 3 give 1 | 8 = 9; no children give 0.
        layers |= 1u << c->Object().Layer();
    }
    childLayers_ = layers;
    childLayersAt_ = SceneObject::LayerChanges();
    childLayersDirty_ = false;
    return layers;
}

}  // namespace Engine
