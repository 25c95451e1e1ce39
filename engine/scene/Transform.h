#pragma once
// Position, rotation and scale of a scene object, relative to its parent, and
// its place in the hierarchy. World values are cached and recomputed on demand.

#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace Engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *owner_; }

    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    void SetLocalPose(Vec3 position, Quat rotation);

    Vec3 Position() const;
    Quat Rotation() const;
    // Product of the scales up the hierarchy (exact without rotated, non-uniform parents).
    Vec3 LossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetPose(Vec3 position, Quat rotation);

    Vec3 Forward() const { return Rotation() * Axis::Forward; }
    Vec3 Up() const { return Rotation() * Axis::Up; }
    Vec3 Right() const { return Rotation() * Axis::Right; }
    // Turns the object so its forward axis is `forward`, keeping world up as up.
    void SetForward(Vec3 forward);

    Vec3 LocalToWorld(Vec3 point) const;
    Vec3 WorldToLocal(Vec3 point) const;
    Vec3 DirectionToWorld(Vec3 direction) const { return Rotation() * direction; }
    Vec3 DirectionToLocal(Vec3 direction) const { return glm::inverse(Rotation()) * direction; }
    const Mat4& LocalToWorldMatrix() const;

    // Rotates by `degrees` about a local axis.
    void RotateLocal(Vec3 axis, float degrees);

    Transform* Parent() const { return parent_; }
    const std::vector<Transform*>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    // Room for `count` children, so that adding them later allocates nothing.
    void ReserveChildren(size_t count) { children_.reserve(count); }
    Transform* Child(size_t i) const { return children_[i]; }
    size_t SiblingIndex() const;
    // True when `other` is this transform or one of its ancestors.
    bool IsChildOf(const Transform& other) const;

    // Moves the object under `parent` (null: to the top level), as last child.
    // With keepWorldPose the world pose stays and the local one is recomputed.
    // Refuses (returns false) to make an object its own descendant.
    bool SetParent(Transform* parent, bool keepWorldPose = true);

    // Counts every change of this transform's world pose (own or inherited).
    uint32_t PoseVersion() const { return poseVersion_; }
    // Counts pose changes of all transforms, so a cache of world poses can tell
    // at a glance that nothing has moved since it last looked.
    static uint64_t ChangeCount() { return changeCount_; }

private:
    friend class SceneObject;
    friend class Scene;
    void MarkDirty();
    void Refresh() const;

    SceneObject* owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable bool dirty_ = true;
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 worldScale_{1.0f};
    mutable Mat4 inverseWorld_{1.0f};  // of world_, while inverseValid_
    mutable bool inverseValid_ = false;
    uint32_t poseVersion_ = 0;
    static inline uint64_t changeCount_ = 0;
};

}  // namespace Engine
