#pragma once
// Triangles built in code: positions, normals and texture coordinates, with
// indices. Front faces wind clockwise seen from outside (the left-handed
// convention); the renderer culls the other side. Like Texture, a mesh is plain
// memory and the renderer keeps the GPU copy in step with Version().

#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace Engine {

struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
};

class Mesh {
public:
    Mesh();
    Mesh(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices);
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    const std::vector<MeshVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    void Set(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices);
    size_t TriangleCount() const { return indices_.size() / 3; }

    // Adds a triangle with its own three vertices (flat shaded), turned so its
    // front faces along `outward`.
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward);
    // Adds a planar quad a-b-c-d (in order around its edge), front along `outward`,
    // with texture coordinates (0,0) (0,1) (1,1) (1,0) at a, b, c, d.
    void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward);
    // Face normals averaged at shared vertices.
    void RecalculateNormals();

    Vec3 BoundsMin() const { return boundsMin_; }
    Vec3 BoundsMax() const { return boundsMax_; }

    uint64_t Id() const { return id_; }
    uint32_t Version() const { return version_; }

private:
    void Changed();

    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    Vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
    uint64_t id_;
    uint32_t version_ = 1;
};

}  // namespace Engine
