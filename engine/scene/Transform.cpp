#include "engine/scene/Transform.h"

#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// a * b for two matrices whose last rows are (0, 0, 0, 1), as the full product
// computes it but without the last row's arithmetic: the same bits, a quarter less work.
Mat4 AffineProduct(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int c = 0; c < 4; ++c) {
        const Vec3 column =
            Vec3(a[0]) * b[c][0] + Vec3(a[1]) * b[c][1] + Vec3(a[2]) * b[c][2] + Vec3(a[3]) * b[c][3];
        out[c] = Vec4(column, c == 3 ? 1.0f : 0.0f);
    }
    return out;
}

}  // namespace

void Transform::MarkDirty() {
    // The whole subtree moves with this transform, so every pose version moves on.
    ++changeCount_;
    ++poseVersion_;
    dirty_ = true;
    inverseValid_ = false;
    for (Transform* c : children_)
        c->MarkDirty();
}

void Transform::Refresh() const {
    if (!dirty_) return;
    // Translation * rotation * scale, written out: the columns of the rotation
    // scaled, the position as the last column.
    Mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPosition_, 1.0f);
    if (parent_) {
        parent_->Refresh();
        world_ = AffineProduct(parent_->world_, local);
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

void Transform::SetForward(Vec3 forward) {
    SetRotation(LookRotation(forward, Axis::Up));
}

Vec3 Transform::LocalToWorld(Vec3 point) const {
    Refresh();
    return Vec3(world_ * Vec4(point, 1.0f));
}

Vec3 Transform::WorldToLocal(Vec3 point) const {
    Refresh();
    // Bodies under a parent write their pose through this every step; the
    // parent seldom moves, so its inverse is kept until it does.
    if (!inverseValid_) {
        inverseWorld_ = glm::inverse(world_);
        inverseValid_ = true;
    }
    return Vec3(inverseWorld_ * Vec4(point, 1.0f));
}

void Transform::RotateLocal(Vec3 axis, float degrees) {
    // Normalised again, a rotation can move by a rounding step: none is none.
    if (degrees == 0.0f) return;
    SetLocalRotation(localRotation_ * AngleAxis(degrees, axis));
}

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
