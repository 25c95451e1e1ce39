/*
 * Packs UI quads into one vertex and one index array and cuts the indices into commands, each a
 * run sharing texture and clip.
 */
#include "engine/render/OverlayBatch.h"

namespace Engine {

void OverlayBatch::AddQuad(const Vec2 corners[4], const Vec2 uvs[4], Vec4 colour,
                           const std::shared_ptr<const Texture>& texture, const ClipRect& clip) {
    if (colour.a <= 0.0f) return;
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.resize(base + 4);
    OverlayVertex* v = vertices_.data() + base;
    for (int i = 0; i < 4; ++i)
        v[i] = {corners[i], uvs[i], colour};
    const auto first = static_cast<uint32_t>(indices_.size());
    indices_.resize(first + 6);
    uint32_t* index = indices_.data() + first;
    // Written one by one: a copied array made the CPU stall on a wide read of narrow writes.
    index[0] = base;
    index[1] = base + 1;
    index[2] = base + 2;
    index[3] = base;
    index[4] = base + 2;
    index[5] = base + 3;
    // Only the last command may grow: joining an earlier one would draw this quad before those in
    // between and change what covers what.
    if (!commands_.empty() && commands_.back().texture == texture && commands_.back().clip == clip) {
        commands_.back().indexCount += 6;
    } else {
        commands_.push_back({texture, clip, first, 6});
    }
}

void OverlayBatch::Reserve(size_t quads) {
    vertices_.reserve(quads * 4);
    indices_.reserve(quads * 6);
    // A guess of eight quads per command: Reserve(100) makes room for 400 vertices, 600 indices
    // and 12 commands.
    commands_.reserve(quads / 8);
}

void OverlayBatch::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

}  // namespace Engine
