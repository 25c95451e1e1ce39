#pragma once
// Meshes built in code: the blocks, wheels, ramps and panels of the game.
// All are centred on the origin with flat-shaded faces except the cylinder's
// round side.

#include "engine/render/Mesh.h"
#include "engine/render/MeshShape.h"

#include <memory>
#include <string>

namespace Engine {

class MeshFactory {
public:
    static Mesh Box(Vec3 size);
    // A box with its twelve edges cut at 45 degrees by `bevel` and its corners by
    // small triangles; the bevel is limited to just under half the smallest side.
    static Mesh BevelledBox(Vec3 size, float bevel);
    static Mesh Cylinder(float radius, float length, int segments, MeshAxis axis);
    // A roof: flat bottom, two slopes meeting in a ridge along x at the top.
    static Mesh Wedge(Vec3 size);
    // A ramp rising toward +z: flat bottom, vertical back face at +z, slope facing -z and up.
    static Mesh Ramp(Vec3 size);
    static Mesh Quad(Vec2 size);
    // From code or data; normals are computed. Throws std::invalid_argument (with
    // the offending index) when the indices do not form triangles of the vertices.
    static Mesh FromTriangles(const std::vector<Vec3>& vertices, const std::vector<int32_t>& indices);

    // The mesh a record describes. Equal records give the same shared mesh, except
    // Custom ones, which are built each call. Invalid records throw std::invalid_argument.
    static std::shared_ptr<const Mesh> Get(const MeshShape& shape);
    static std::shared_ptr<const Mesh> Build(const MeshShape& shape);
};

}  // namespace Engine
