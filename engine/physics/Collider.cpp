/*
 * Checks and stores a collider's shape data, keeps the Bullet shapes built from it, and computes
 * its bounds and poses. While the collider is registered, a change of data goes through
 * ShapeChanged to the PhysicsWorld, which takes the old shape out of the simulation and queues the
 * collider to be placed again; otherwise the shapes are just dropped. The world calls BuildShapeAt
 * when it places the collider, and WorldPose or PoseIn to find where it goes. world_ tells the two
 * cases apart and is set and cleared by the world itself.
 */
#include "engine/physics/Collider.h"

#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletShape.h"
#include "engine/scene/SceneObject.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace Engine {
namespace {

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// A NaN fails the comparison and an infinity fails Finite, so neither passes as a size.
bool Positive(Vec3 v) {
    return v.x > 0.0f && v.y > 0.0f && v.z > 0.0f && Finite(v);
}
bool Positive(float f) {
    return f > 0.0f && std::isfinite(f);
}

std::string Show(Vec3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

// The world box around a local box (centre c, half extents h) under matrix m.
Aabb TransformBox(const Mat4& m, Vec3 c, Vec3 h) {
    const Vec3 center = Vec3(m * Vec4(c, 1.0f));
    // Each world axis sums the absolute matrix entries times the half extents, which covers all
    // eight corners without visiting them. Turned 90 degrees about y, half extents (1, 2, 3)
    // become (3, 2, 1).
    Vec3 extent(0.0f);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            extent[row] += std::fabs(m[col][row]) * h[col];
        }
    }
    return {center - extent, center + extent};
}

Vec3 AxisVector(CapsuleAxis axis) {
    switch (axis) {
        case CapsuleAxis::X:
            return Axis::Right;
        case CapsuleAxis::Y:
            return Axis::Up;
        case CapsuleAxis::Z:
            return Axis::Forward;
    }
    return Axis::Up;
}

}  // namespace

Collider::Collider() = default;

// The body runs before the members are destroyed, so the world can still take standalone_ and the
// child shape out of Bullet while they exist.
Collider::~Collider() {
    if (world_ != nullptr) world_->RemoveCollider(*this);
}

// ---- shape data -------------------------------------------------------------

void Collider::SetBox(Vec3 size, Vec3 center) {
    // Checked before anything is stored, so a throw leaves the previous shape as it was. The
    // sphere and capsule setters keep the same order.
    if (!Positive(size) || !Finite(center)) {
        throw std::invalid_argument("Collider: box size must be positive");
    }
    shape_ = ShapeType::Box;
    size_ = size;
    center_ = center;
    ShapeChanged();
}

void Collider::SetSphere(float radius, Vec3 center) {
    if (!Positive(radius) || !Finite(center)) {
        throw std::invalid_argument("Collider: sphere radius must be positive");
    }
    shape_ = ShapeType::Sphere;
    radius_ = radius;
    center_ = center;
    ShapeChanged();
}

void Collider::SetCapsule(float radius, float height, CapsuleAxis axis, Vec3 center) {
    // A height below two radii, even zero, is accepted: Bounds then takes the straight part as
    // zero and is left with a sphere.
    if (!Positive(radius) || !(height >= 0.0f) || !std::isfinite(height) || !Finite(center)) {
        throw std::invalid_argument("Collider: capsule radius must be positive and its height not negative");
    }
    shape_ = ShapeType::Capsule;
    radius_ = radius;
    height_ = height;
    axis_ = axis;
    center_ = center;
    ShapeChanged();
}

void Collider::SetMesh(std::vector<Vec3> vertices, std::vector<int32_t> indices) {
    shape_ = ShapeType::Mesh;
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Mesh vertices carry their own offset, and WorldPose would still add a center left over from
    // an earlier shape.
    center_ = Vec3(0.0f);
    const std::string problem = Problem();
    if (!problem.empty()) throw std::invalid_argument(problem);
    ShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
    // A real change needs a new placement, because under a body a solid is a child of the compound
    // while a trigger is an object of its own.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

// Looks only at the fields the current shape uses and returns the first problem found.
std::string Collider::Problem() const {
    const std::string where = "Collider on '" + Object().Name() + "': ";
    if (!Finite(center_)) return where + "center must be finite";
    switch (shape_) {
        case ShapeType::Box:
            if (!Positive(size_)) return where + "box size must be positive, got " + Show(size_);
            break;
        case ShapeType::Sphere:
            if (!Positive(radius_)) {
                return where + "sphere radius must be positive, got " + std::to_string(radius_);
            }
            break;
        case ShapeType::Capsule:
            if (!Positive(radius_)) {
                return where + "capsule radius must be positive, got " + std::to_string(radius_);
            }
            if (!(height_ >= 0.0f)) {
                return where + "capsule height must not be negative, got " + std::to_string(height_);
            }
            break;
        case ShapeType::Mesh:
            if (indices_.size() < 3) return where + "a mesh needs at least one triangle (three indices)";
            if (indices_.size() % 3 != 0) {
                return where + "mesh indices come in threes, got " + std::to_string(indices_.size());
            }
            for (size_t i = 0; i < indices_.size(); ++i) {
                // With 4 vertices, 3 is the last valid index; both 4 and -1 are reported.
                if (indices_[i] < 0 || static_cast<size_t>(indices_[i]) >= vertices_.size()) {
                    return where + "mesh index " + std::to_string(i) + " is " + std::to_string(indices_[i]) +
                           ", outside the " + std::to_string(vertices_.size()) + " vertices";
                }
            }
            for (size_t i = 0; i < vertices_.size(); ++i) {
                if (!Finite(vertices_[i])) {
                    return where + "mesh vertex " + std::to_string(i) + " is not finite";
                }
            }
            break;
    }
    return {};
}

// ---- lifecycle --------------------------------------------------------------

void Collider::OnEnable() {
    // With no world for the scene yet, nothing happens here; a PhysicsWorld created later adopts
    // the enabled colliders in its constructor.
    if (PhysicsWorld* world = PhysicsWorld::Of(GetScene())) world->AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_ != nullptr) world_->RemoveCollider(*this);
}

void Collider::OnTransformParentChanged() {
    // The nearest body above may be another one after the move, or none.
    if (world_ != nullptr) world_->ReviewOwner(*this);
}

void Collider::OnEdited() {
    const std::string problem = Problem();
    // Bad data from a file is logged and loading goes on, where the setters would throw.
    if (!problem.empty()) Log::Error(problem);
    ShapeChanged();
    // Built with the data rather than when first placed, which can be during
    // play (a part taken from a pickup); placing builds again only at another scale.
    if (world_ == nullptr) BuildShapeAt(GetTransform().LossyScale());
}

void Collider::ShapeChanged() {
    if (world_ != nullptr) {
        // A live Bullet object still points at the built shape, so the world must remove that
        // object before the shapes are freed.
        world_->Reshape(*this);
    } else {
        ForgetShapes();
    }
}

void Collider::BuildShapeAt(Vec3 scale) {
    // Scales are compared exactly. Going 1, 0.5, 1 builds twice: the second build moves the first
    // shape to spare_, and the return to 1 only swaps them.
    if (built_ && builtScale_ == scale) return;
    if (spare_ && spareScale_ == scale) {
        std::swap(built_, spare_);
        std::swap(builtScale_, spareScale_);
        return;
    }
    // Only two shapes are kept: with 1 built and 0.5 spare, asking for 2 moves 1 to spare_ and
    // frees the shape at 0.5.
    if (built_) {
        spare_ = std::move(built_);
        spareScale_ = builtScale_;
    }
    built_ = BulletShape::Build(*this, scale);
    builtScale_ = scale;
}

void Collider::ForgetShapes() {
    built_.reset();
    spare_.reset();
}

// ---- geometry ---------------------------------------------------------------

Aabb Collider::Bounds() const {
    const Mat4& m = GetTransform().LocalToWorldMatrix();
    // A mirrored object has negative scale; the radii and lengths below need its size only.
    const Vec3 scale = glm::abs(GetTransform().LossyScale());
    switch (shape_) {
        case ShapeType::Box:
            return TransformBox(m, center_, glm::abs(size_) * 0.5f);
        case ShapeType::Sphere: {
            const Vec3 c = Vec3(m * Vec4(center_, 1.0f));
            // A sphere stays a sphere under uneven scale and takes the largest factor: radius 0.5
            // at scale (1, 2, 3) gives 1.5.
            const float r = std::fabs(radius_) * std::max(scale.x, std::max(scale.y, scale.z));
            return {c - Vec3(r), c + Vec3(r)};
        }
        case ShapeType::Capsule: {
            const int axis = static_cast<int>(axis_);
            float across = 0.0f;
            // The radius follows the larger of the two scales across the axis, the length the
            // scale along it.
            for (int i = 0; i < 3; ++i) {
                if (i != axis) across = std::max(across, scale[i]);
            }
            const float r = std::fabs(radius_) * across;
            // The straight part, in local units along the axis.
            const float straight = std::max(std::fabs(height_) * scale[axis] - 2.0f * r, 0.0f);
            // Divided by the scale because the matrix applies it again. Height 2 and radius 0.5 at
            // scale 3 along and 1 across leave 6 - 1 = 5 straight, half of it 0.833 local, which
            // the matrix turns back into 2.5. A zero scale along the axis would divide by zero.
            const float halfLocal = scale[axis] > 0.0f ? 0.5f * straight / scale[axis] : 0.0f;
            const Vec3 a = Vec3(m * Vec4(center_ + AxisVector(axis_) * halfLocal, 1.0f));
            const Vec3 b = Vec3(m * Vec4(center_ - AxisVector(axis_) * halfLocal, 1.0f));
            return {glm::min(a, b) - Vec3(r), glm::max(a, b) + Vec3(r)};
        }
        case ShapeType::Mesh: {
            // A mesh without vertices gives a box of no size at the object's origin.
            if (vertices_.empty()) return TransformBox(m, Vec3(0.0f), Vec3(0.0f));
            Vec3 lo = vertices_[0];
            Vec3 hi = vertices_[0];
            // The local box is transformed instead of each vertex, so a rotated mesh can get a
            // looser box than its own.
            for (Vec3 v : vertices_) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            return TransformBox(m, (lo + hi) * 0.5f, (hi - lo) * 0.5f);
        }
    }
    return {};
}

void Collider::WorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = GetTransform();
    // Scale moves the center here but is otherwise absent from the pose, since the shape is built
    // at its scale.
    position = t.LocalToWorld(center_);
    rotation = t.Rotation();
}

void Collider::PoseIn(const Transform& body, Vec3& position, Quat& rotation) const {
    // Composed from local poses up to the body, so that moving the body alone
    // gives bit-identical results and never reads as a change of the child.
    Vec3 p = center_;
    Quat q = IdentityQuat();
    for (const Transform* t = &GetTransform(); t != nullptr && t != &body; t = t->Parent()) {
        // Scale, then rotate, then translate, one parent at a time; the loop stops below the body,
        // whose own pose is left out.
        p = t->LocalPosition() + t->LocalRotation() * (t->LocalScale() * p);
        q = t->LocalRotation() * q;
    }
    // The body's frame in the simulation carries no scale.
    position = body.LossyScale() * p;
    // Multiplying several rotations lets the length drift from one.
    rotation = glm::normalize(q);
}

}  // namespace Engine
