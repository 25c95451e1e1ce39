#pragma once
// The Bullet shape of one collider at one scale, with the mesh arrays a
// triangle mesh shape reads from. Internal to engine/physics.

#include "engine/math/Math.h"

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

namespace Engine {

class Collider;

class BulletShape {
public:
    // Null when the data makes no shape (a mesh without a usable triangle).
    // Sizes too small for Bullet are raised to a floor; Collider::Problem says why.
    static std::unique_ptr<BulletShape> Build(const Collider& collider, Vec3 scale);

    btCollisionShape& Shape() { return *shape_; }

private:
    void BuildMesh(const Collider& collider, Vec3 scale);

    // Declared before the shape, which reads them until it is gone.
    std::vector<btScalar> meshVertices_;
    std::vector<int> meshIndices_;
    std::unique_ptr<btTriangleIndexVertexArray> meshData_;
    std::unique_ptr<btCollisionShape> shape_;
};

}  // namespace Engine
