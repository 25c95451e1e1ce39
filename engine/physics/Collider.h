#pragma once
// A collision shape on a scene object: a box, a sphere, a capsule or a static
// triangle mesh, placed at `center` in the object's local space and scaled with
// the object. The nearest RigidBody on the object or above it moves it (as part
// of that body's compound shape); with no body above it the collider is static.
// A trigger collider is a volume: it reports what enters and leaves it instead
// of stopping it.

#include "engine/math/Math.h"
#include "engine/physics/Aabb.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class btCollisionObject;

namespace Engine {

class BulletShape;
class PhysicsWorld;
class RigidBody;

enum class ShapeType { Box, Sphere, Capsule, Mesh };
enum class CapsuleAxis { X, Y, Z };

template <>
struct EnumNames<ShapeType> {
    static constexpr EnumEntry entries[] = {{0, "Box"}, {1, "Sphere"}, {2, "Capsule"}, {3, "Mesh"}};
};
template <>
struct EnumNames<CapsuleAxis> {
    static constexpr EnumEntry entries[] = {{0, "X"}, {1, "Y"}, {2, "Z"}};
};

class Collider final : public Component {
public:
    Collider();
    ~Collider() override;

    // The setters throw std::invalid_argument on sizes that are not positive.
    void SetBox(Vec3 size, Vec3 center = Vec3(0.0f));
    void SetSphere(float radius, Vec3 center = Vec3(0.0f));
    // `height` is the whole length along `axis`, caps included.
    void SetCapsule(float radius, float height, CapsuleAxis axis = CapsuleAxis::Y, Vec3 center = Vec3(0.0f));
    // Triangles as index triples into `vertices` (local space). Only static
    // colliders may be meshes: under a body the mesh is left out, with an error.
    void SetMesh(std::vector<Vec3> vertices, std::vector<int32_t> indices);
    void SetTrigger(bool trigger);

    ShapeType Shape() const { return shape_; }
    Vec3 Size() const { return size_; }
    Vec3 Center() const { return center_; }
    float Radius() const { return radius_; }
    float Height() const { return height_; }
    CapsuleAxis Axis() const { return axis_; }
    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<int32_t>& Indices() const { return indices_; }
    bool IsTrigger() const { return isTrigger_; }

    // The world-space box around the shape, from the current transform.
    Aabb Bounds() const;
    Vec3 ClosestPointOnBounds(Vec3 point) const { return Bounds().ClosestPoint(point); }

    // The body this collider moves with; null when it is static or not in a world.
    RigidBody* AttachedBody() const { return owner_; }

    // What is wrong with the shape's data, for a level author; empty when nothing is.
    std::string Problem() const;

    template <class V>
    void Fields(V& v) {
        v("shape", shape_);
        v("size", size_);
        v("center", center_);
        v("radius", radius_);
        v("height", height_);
        v("axis", axis_);
        v("isTrigger", isTrigger_);
        v("vertices", vertices_);
        v("indices", indices_);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    // Reports bad shape data from level files and rebuilds a live shape.
    void OnEdited() override;

private:
    friend class BulletShape;
    friend class BulletWorld;
    friend class ContactTracker;
    friend class PhysicsWorld;
    friend class RigidBody;

    void ShapeChanged();
    // built_ at `scale`: kept, taken back from spare_, or built.
    void BuildShapeAt(Vec3 scale);
    void ForgetShapes();
    // The shape's pose in the world, and relative to an ancestor body's (unscaled) frame.
    void WorldPose(Vec3& position, Quat& rotation) const;
    void PoseIn(const Transform& body, Vec3& position, Quat& rotation) const;

    ShapeType shape_ = ShapeType::Box;
    Vec3 size_{1.0f};      // box edge lengths (units)
    Vec3 center_{0.0f};    // local offset of the shape (units)
    float radius_ = 0.5f;  // sphere and capsule (units)
    float height_ = 2.0f;  // capsule length along its axis, caps included (units)
    CapsuleAxis axis_ = CapsuleAxis::Y;
    bool isTrigger_ = false;
    std::vector<Vec3> vertices_;    // mesh, local space (units)
    std::vector<int32_t> indices_;  // mesh, three per triangle

    PhysicsWorld* world_ = nullptr;
    RigidBody* owner_ = nullptr;
    std::unique_ptr<BulletShape> built_;
    // The shape at the scale before the last change of scale: a block moving
    // between the stock's scale and the grid's flips between two shapes, each built once.
    std::unique_ptr<BulletShape> spare_;
    Vec3 spareScale_{1.0f};
    std::unique_ptr<btCollisionObject> standalone_;  // static colliders and triggers under a body
    int childIndex_ = -1;                            // in the owner's compound
    bool pending_ = false;                           // registered, waiting to be placed in the simulation
    uint32_t seenVersion_ = 0;
    Vec3 builtScale_{1.0f};
    Vec3 localPosition_{0.0f};  // shape pose in the owner's frame
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Engine
