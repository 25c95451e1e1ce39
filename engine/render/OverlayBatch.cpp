#include "engine/render/OverlayBatch.h"

namespace Engine {

void OverlayBatch::AddQuad(const Vec2 corners[4], const Vec2 uvs[4], Vec4 colour,
                           const std::shared_ptr<const Texture>& texture, const ClipRect& clip) {
    if (colour.a <= 0.0f) return;
    auto base = static_cast<uint32_t>(vertices_.size());
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({corners[i], uvs[i], colour});
    auto first = static_cast<uint32_t>(indices_.size());
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    if (!commands_.empty() && commands_.back().texture == texture && commands_.back().clip == clip) {
        commands_.back().indexCount += 6;
    } else {
        commands_.push_back({texture, clip, first, 6});
    }
}

void OverlayBatch::Reserve(size_t quads) {
    vertices_.reserve(quads * 4);
    indices_.reserve(quads * 6);
    commands_.reserve(quads / 8);
}

void OverlayBatch::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

}  // namespace Engine
