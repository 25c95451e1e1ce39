#pragma once
// What one camera draws in one frame, as plain data: mesh instances and
// dynamic geometry (particles, trails, lines) with their materials. Build()
// orders it the way the GPU wants it: opaque batches grouped by material and
// mesh (each batch one instanced draw), then transparent ones farthest first,
// with neighbours of equal material and mesh merged. No GL here: the ordering
// is tested without a GPU.

#include "engine/math/Math.h"
#include "engine/render/Material.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Mesh;
class Texture;

enum class DrawKind : uint8_t {
    Mesh,       // instanced mesh
    Ribbon,     // dynamic triangles with vertex colours (trails, line strips)
    Particles,  // dynamic triangles drawn as soft round sprites
    Lines,      // dynamic line segments (debug drawing)
};

struct DrawState {
    DrawKind kind = DrawKind::Mesh;
    bool lit = true;
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;
    std::shared_ptr<const Texture> texture;  // null: plain white

    bool Transparent() const { return blend != BlendMode::Opaque; }
    friend bool operator==(const DrawState& a, const DrawState& b) {
        return a.kind == b.kind && a.lit == b.lit && a.blend == b.blend && a.doubleSided == b.doubleSided &&
               a.texture == b.texture;
    }
};

struct DynamicVertex {
    Vec3 position{0.0f};
    Vec2 uv{0.0f};
    Vec4 colour{1.0f};
};

struct MeshInstance {
    Mat4 model{1.0f};
    Vec4 colour{1.0f};
};

struct DrawBatch {
    DrawState state;
    const Mesh* mesh = nullptr;  // Mesh batches
    uint32_t first = 0;          // first instance (Mesh) or first index (dynamic kinds)
    uint32_t count = 0;          // instances or indices
    bool castsShadow = false;    // Mesh batches: every instance casts one
};

class RenderQueue {
public:
    void Clear();

    // `distance` orders transparent items: the larger, the earlier drawn.
    void AddMesh(std::shared_ptr<const Mesh> mesh, const Mat4& model, const Material& material,
                 float distance, bool castsShadow = true);

    // Dynamic geometry: append vertices, then indices relative to the returned base.
    uint32_t VertexBase() const { return static_cast<uint32_t>(vertices_.size()); }
    std::vector<DynamicVertex>& Vertices() { return vertices_; }
    // Ends an item made of the indices added since the last item (or Clear).
    void AddIndices(std::initializer_list<uint32_t> indices);
    void EndDynamic(const DrawState& state, float distance);

    // Orders the items into batches. Call once after everything is added.
    void Build();

    const std::vector<DrawBatch>& Opaque() const { return opaque_; }
    const std::vector<DrawBatch>& Transparent() const { return transparent_; }
    const std::vector<MeshInstance>& Instances() const { return instances_; }
    const std::vector<DynamicVertex>& DynamicVertices() const { return vertices_; }
    const std::vector<uint32_t>& DynamicIndices() const { return sortedIndices_; }
    size_t ItemCount() const { return meshItems_.size() + dynamicItems_.size(); }

private:
    struct MeshItem {
        DrawState state;
        const Mesh* mesh;
        MeshInstance instance;
        float distance;
        bool castsShadow;
    };
    struct DynamicItem {
        DrawState state;
        uint32_t firstIndex, indexCount;
        float distance;
    };
    struct Entry {
        bool isMesh;
        size_t index;
    };

    void Emit(const std::vector<Entry>& entries, std::vector<DrawBatch>& out);

    std::vector<std::shared_ptr<const Mesh>> keepAlive_;
    std::vector<MeshItem> meshItems_;
    std::vector<DynamicItem> dynamicItems_;
    std::vector<DynamicVertex> vertices_;
    std::vector<uint32_t> indices_;
    uint32_t openIndex_ = 0;

    std::vector<MeshInstance> instances_;
    std::vector<uint32_t> sortedIndices_;
    std::vector<DrawBatch> opaque_, transparent_;
    std::vector<Entry> opaqueOrder_, transparentOrder_;  // Build's, kept for their storage
};

}  // namespace Engine
