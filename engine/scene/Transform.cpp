#include "engine/scene/Transform.h"

#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

}  // namespace

void Transform::MarkDirty() {
    // The whole subtree moves with this transform, so every pose version moves on.
    ++changeCount_;
    ++poseVersion_;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::Refresh() const {
    if (!dirty_) return;
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    if (parent_) {
        parent_->Refresh();
        world_ = parent_->world_ * local;
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}


void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::SetLocalPose(Vec3 position, Quat rotation) {
    localPosition_ = position;
    localRotation_ = glm::normalize(rotation);
    MarkDirty();
}

Vec3 Transform::Position() const {
    Refresh();
    return Vec3(world_[3]);
}

Quat Transform::Rotation() const {
    Refresh();
    return worldRotation_;
}

Vec3 Transform::LossyScale() const {
    Refresh();
    return worldScale_;
}

const Mat4& Transform::LocalToWorldMatrix() const {
    Refresh();
    return world_;
}

void Transform::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->WorldToLocal(p) : p;
    MarkDirty();
}

void Transform::SetRotation(Quat q) {
    q = glm::normalize(q);
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * q) : q;
    MarkDirty();
}

void Transform::SetPose(Vec3 position, Quat rotation) {
    // As SetPosition then SetRotation, with the subtree marked once.
    rotation = glm::normalize(rotation);
    localPosition_ = parent_ ? parent_->WorldToLocal(position) : position;
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * rotation) : rotation;
    MarkDirty();
}

void Transform::SetForward(Vec3 forward) { SetRotation(LookRotation(forward, Axis::Up)); }

Vec3 Transform::LocalToWorld(Vec3 point) const {
    Refresh();
    return Vec3(world_ * Vec4(point, 1.0f));
}

Vec3 Transform::WorldToLocal(Vec3 point) const {
    Refresh();
    return Vec3(glm::inverse(world_) * Vec4(point, 1.0f));
}

void Transform::RotateLocal(Vec3 axis, float degrees) { SetLocalRotation(localRotation_ * AngleAxis(degrees, axis)); }

size_t Transform::SiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<size_t>(it - parent_->children_.begin());
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

bool Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return true;
    if (parent && parent->IsChildOf(*this)) return false;
    Vec3 worldPos{};
    Quat worldRot{};
    Vec3 worldScale{};
    if (keepWorldPose) {
        worldPos = Position();
        worldRot = Rotation();
        worldScale = LossyScale();
    }
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose) {
        Vec3 parentScale = parent_ ? parent_->LossyScale() : Vec3(1.0f);
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(parentScale[i]) > 1e-6f) localScale_[i] = worldScale[i] / parentScale[i];
        }
        localPosition_ = parent_ ? parent_->WorldToLocal(worldPos) : worldPos;
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * worldRot) : worldRot;
    }
    MarkDirty();
    owner_->OnParentChanged();
    return true;
}

}  // namespace Engine
