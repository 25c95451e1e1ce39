/*
 * Stores indexed triangles and keeps their bounds and version in step with them. Every edit
 * finishes in Changed, which raises the version and measures the bounds again; a new method that
 * alters the vertices or indices must do the same. The id tells meshes apart and stays with the
 * object for life, while the version tells its successive contents apart.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

namespace Engine {
namespace {

// The counter is atomic, so meshes made on different threads still get different ids. Ids start at
// 1.
uint64_t NextMeshId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices) : id_(NextMeshId()) {
    Set(std::move(vertices), std::move(indices));
}

// A copy is a different mesh to the GPU cache.
Mesh::Mesh(const Mesh& other)
    : vertices_(other.vertices_),
      indices_(other.indices_),
      boundsMin_(other.boundsMin_),
      boundsMax_(other.boundsMax_),
      id_(NextMeshId()) {}

// Keeps this mesh's own id and raises its version through Set. Assigning a mesh to itself changes
// nothing, not even the version.
Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) Set(other.vertices_, other.indices_);
    return *this;
}

void Mesh::Set(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices) {
    // Both checks come before any member is touched, so a throw leaves the mesh as it was.
    if (indices.size() % 3 != 0) throw std::invalid_argument("Mesh: index count is not a multiple of 3");
    for (uint32_t i : indices) {
        if (i >= vertices.size()) {
            throw std::invalid_argument("Mesh: index " + std::to_string(i) + " past " +
                                        std::to_string(vertices.size()) + " vertices");
        }
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    Changed();
}

void Mesh::AddTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
    Vec3 n = glm::cross(b - a, c - a);
    // A normal pointing away from `outward` means the winding is reversed, and swapping two
    // corners turns it. With a (0,0,0), b (0,1,0) and c (1,0,0) the cross product is (0,0,-1), so
    // an outward of +z swaps b and c.
    if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
    Vec3 normal = SafeNormalize(outward);
    auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.push_back({a, normal, Vec2(0.0f, 0.0f)});
    vertices_.push_back({b, normal, Vec2(0.5f, 1.0f)});
    vertices_.push_back({c, normal, Vec2(1.0f, 0.0f)});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
    Changed();
}

void Mesh::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) {
    Vec3 normal = SafeNormalize(outward);
    auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.push_back({a, normal, Vec2(0.0f, 0.0f)});
    vertices_.push_back({b, normal, Vec2(0.0f, 1.0f)});
    vertices_.push_back({c, normal, Vec2(1.0f, 1.0f)});
    vertices_.push_back({d, normal, Vec2(1.0f, 0.0f)});
    // Here the vertices stay in the caller's order, so each corner keeps its texture coordinates,
    // and only the indices are turned.
    bool clockwise = glm::dot(glm::cross(b - a, c - a), outward) >= 0.0f;
    if (clockwise) {
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        indices_.insert(indices_.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    Changed();
}

void Mesh::RecalculateNormals() {
    for (MeshVertex& v : vertices_)
        v.normal = Vec3(0.0f);
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        MeshVertex& a = vertices_[indices_[i]];
        MeshVertex& b = vertices_[indices_[i + 1]];
        MeshVertex& c = vertices_[indices_[i + 2]];
        // Left unnormalised on purpose of weighting: its length is twice the triangle's area, so
        // larger faces count for more in the shared normal.
        Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (MeshVertex& v : vertices_)
        v.normal = SafeNormalize(v.normal);
    Changed();
}

void Mesh::Changed() {
    // Raised before the early return, so emptying a mesh counts as a change too.
    ++version_;
    if (vertices_.empty()) {
        boundsMin_ = boundsMax_ = Vec3(0.0f);
        return;
    }
    boundsMin_ = boundsMax_ = vertices_.front().position;
    for (const MeshVertex& v : vertices_) {
        boundsMin_ = glm::min(boundsMin_, v.position);
        boundsMax_ = glm::max(boundsMax_, v.position);
    }
}

}  // namespace Engine
