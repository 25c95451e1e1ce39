#pragma once
// The 2D geometry of the UI pass: textured, coloured quads in screen pixels
// (bottom-left origin), drawn in the order added, after every camera. Quads with
// the same texture and clip rectangle share one draw.

#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Texture;

struct OverlayVertex {
    Vec2 position{0.0f};  // screen pixels
    Vec2 uv{0.0f};
    Vec4 colour{1.0f};
};

// An axis-aligned clip rectangle in screen pixels; `enabled` false draws everywhere.
struct ClipRect {
    bool enabled = false;
    Vec2 min{0.0f}, max{0.0f};
    friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

struct OverlayCommand {
    std::shared_ptr<const Texture> texture;  // null: plain white
    ClipRect clip;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class OverlayBatch {
public:
    // Corners in order bottom-left, top-left, top-right, bottom-right (any winding is fine).
    void AddQuad(const Vec2 corners[4], const Vec2 uvs[4], Vec4 colour,
                 const std::shared_ptr<const Texture>& texture, const ClipRect& clip);
    void Clear();
    // Room for `quads` quads, so that frames up to that size add without allocating.
    void Reserve(size_t quads);
    bool Empty() const { return commands_.empty(); }

    const std::vector<OverlayVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<OverlayCommand>& Commands() const { return commands_; }

private:
    std::vector<OverlayVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<OverlayCommand> commands_;
};

}  // namespace Engine
