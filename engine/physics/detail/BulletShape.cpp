/*
 * Turns one collider's dimensions and a scale into a Bullet shape. Build picks the construction by
 * shape type: boxes, spheres and capsules use the scale's magnitude and never get thinner than a
 * small floor, while meshes keep its sign and are copied into arrays the BulletShape owns, because
 * Bullet's triangle array only points at them. The finished shape carries its collider as user
 * pointer, which is how the child-pair filter in BulletWorld finds the layers.
 */
#include "engine/physics/detail/BulletShape.h"

#include "engine/physics/Collider.h"
#include "engine/physics/detail/BulletMath.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr float kMinExtent = 1e-4f;  // units; Bullet misbehaves on flat or empty shapes

float Largest(Vec3 v) {
    return std::max(v.x, std::max(v.y, v.z));
}
float Smallest(Vec3 v) {
    return std::min(v.x, std::min(v.y, v.z));
}

std::unique_ptr<btCollisionShape> MakeBox(const Collider& c, Vec3 scale) {
    Vec3 half = glm::max(glm::abs(c.Size()) * scale * 0.5f, Vec3(kMinExtent));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // The margin lies inside the box; keep it smaller than a thin box.
    box->setMargin(std::min(box->getMargin(), Smallest(half) * 0.5f));
    return box;
}

// The radius follows the larger of the two scales across the axis. With radius 0.5, height 2, axis
// Y and scale (1, 3, 2), the radius becomes 1.
std::unique_ptr<btCollisionShape> MakeCapsule(const Collider& c, Vec3 scale) {
    int axis = static_cast<int>(c.Axis());
    float across = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (i != axis) across = std::max(across, scale[i]);
    }
    float radius = std::max(std::fabs(c.Radius()) * across, kMinExtent);
    // Height spans the whole capsule, caps included, but Bullet wants only the part between the
    // caps: 2 * 3 - 2 * 1 = 4 in that case. A height shorter than both caps gives 0, which leaves
    // a sphere.
    float straight = std::max(std::fabs(c.Height()) * scale[axis] - 2.0f * radius, 0.0f);
    switch (c.Axis()) {
        case CapsuleAxis::X:
            return std::make_unique<btCapsuleShapeX>(radius, straight);
        case CapsuleAxis::Y:
            return std::make_unique<btCapsuleShape>(radius, straight);
        case CapsuleAxis::Z:
            return std::make_unique<btCapsuleShapeZ>(radius, straight);
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<BulletShape> BulletShape::Build(const Collider& collider, Vec3 scale) {
    Vec3 magnitude = glm::abs(scale);
    auto built = std::unique_ptr<BulletShape>(new BulletShape());
    switch (collider.Shape()) {
        case ShapeType::Box:
            built->shape_ = MakeBox(collider, magnitude);
            break;
        case ShapeType::Sphere:
            built->shape_ = std::make_unique<btSphereShape>(
                std::max(std::fabs(collider.Radius()) * Largest(magnitude), kMinExtent));
            break;
        case ShapeType::Capsule:
            built->shape_ = MakeCapsule(collider, magnitude);
            break;
        // Signed: a mirrored object mirrors its mesh.
        case ShapeType::Mesh:
            built->BuildMesh(collider, scale);
            break;
    }
    if (!built->shape_) return nullptr;
    built->shape_->setUserPointer(const_cast<Collider*>(&collider));
    return built;
}

void BulletShape::BuildMesh(const Collider& collider, Vec3 scale) {
    const std::vector<Vec3>& vertices = collider.Vertices();
    const std::vector<int32_t>& indices = collider.Indices();
    auto valid = [&](int32_t i) { return i >= 0 && static_cast<size_t>(i) < vertices.size(); };
    // Incomplete trailing indices are ignored: seven indices give two triangles. One bad index
    // drops its whole triangle and keeps the rest.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (!valid(indices[t]) || !valid(indices[t + 1]) || !valid(indices[t + 2])) continue;
        meshIndices_.insert(meshIndices_.end(), {indices[t], indices[t + 1], indices[t + 2]});
    }
    // Leaves shape_ null, which makes Build return null.
    if (meshIndices_.empty()) return;
    // Vertices are all copied, even unused ones, so that the kept indices still match.
    meshVertices_.reserve(vertices.size() * 3);
    for (Vec3 v : vertices) {
        Vec3 s = v * scale;
        meshVertices_.insert(meshVertices_.end(), {s.x, s.y, s.z});
    }
    meshData_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(meshIndices_.size() / 3), meshIndices_.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices.size()), meshVertices_.data(), static_cast<int>(3 * sizeof(btScalar)));
    shape_ = std::make_unique<btBvhTriangleMeshShape>(meshData_.get(), true);
}

}  // namespace Engine
