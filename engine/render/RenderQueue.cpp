/*
 * Collects what is to be drawn and sorts it into batches. AddMesh and EndDynamic record items,
 * Build orders opaque and transparent ones apart, and Emit merges neighbours that can share a
 * draw. The calls go Clear, then the adds, then Build: Build appends to its results and Clear is
 * what empties them, so a second Build without it would list everything twice.
 */
#include "engine/render/RenderQueue.h"

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace Engine {

std::shared_ptr<const Texture> MaterialTexture(const Material& material) {
    if (material.texture.empty()) return nullptr;
    return Texture::Load(material.texture);
}

void RenderQueue::Clear() {
    keepAlive_.clear();
    meshItems_.clear();
    dynamicItems_.clear();
    vertices_.clear();
    indices_.clear();
    openIndex_ = 0;
    instances_.clear();
    sortedIndices_.clear();
    opaque_.clear();
    transparent_.clear();
}

void RenderQueue::AddMesh(std::shared_ptr<const Mesh> mesh, const Mat4& model, const Material& material,
                          float distance, bool castsShadow) {
    if (!mesh || mesh->Indices().empty()) return;
    DrawState state{DrawKind::Mesh, material.lit, material.blend, material.doubleSided,
                    MaterialTexture(material)};
    const Rgba& c = material.colour;
    // The item holds a bare pointer, which Emit copies into the batches; the reference pushed to
    // keepAlive_ below keeps it valid until Clear. Transparent materials cast no shadow, whatever
    // the caller asks.
    meshItems_.push_back({std::move(state), mesh.get(), MeshInstance{model, Vec4(c.r, c.g, c.b, c.a)},
                          distance, castsShadow && !material.Transparent()});
    keepAlive_.push_back(std::move(mesh));
}

void RenderQueue::AddIndices(std::initializer_list<uint32_t> indices) {
    indices_.insert(indices_.end(), indices);
}

void RenderQueue::EndDynamic(const DrawState& state, float distance) {
    auto end = static_cast<uint32_t>(indices_.size());
    // The item takes the indices added since the last call. Three particles give 18 indices, so an
    // item {0, 18}, and the next one starts at 18. With nothing added no item is made.
    if (end > openIndex_) dynamicItems_.push_back({state, openIndex_, end - openIndex_, distance});
    openIndex_ = end;
}

void RenderQueue::Build() {
    // These lists are members so that their storage is reused from one Build to the next.
    std::vector<Entry>& opaque = opaqueOrder_;
    std::vector<Entry>& transparent = transparentOrder_;
    opaque.clear();
    transparent.clear();
    for (size_t i = 0; i < meshItems_.size(); ++i) {
        (meshItems_[i].state.Transparent() ? transparent : opaque).push_back({true, i});
    }
    for (size_t i = 0; i < dynamicItems_.size(); ++i) {
        (dynamicItems_[i].state.Transparent() ? transparent : opaque).push_back({false, i});
    }
    auto stateOf = [&](const Entry& e) -> const DrawState& {
        return e.isMesh ? meshItems_[e.index].state : dynamicItems_[e.index].state;
    };
    auto distanceOf = [&](const Entry& e) {
        return e.isMesh ? meshItems_[e.index].distance : dynamicItems_[e.index].distance;
    };
    auto meshOf = [&](const Entry& e) { return e.isMesh ? meshItems_[e.index].mesh : nullptr; };
    // Opaque: group equal states, then equal meshes, nearest group first within a state.
    auto key = [&](const Entry& e) {
        const DrawState& s = stateOf(e);
        // The pointers serve to bring equal textures and meshes together; which of two comes first
        // means nothing.
        return std::make_tuple(static_cast<int>(s.kind), s.lit, s.doubleSided, s.texture.get(), meshOf(e));
    };
    // Ties keep the order of arrival (meshes, then dynamic items), as a stable
    // sort would, without the buffer std::stable_sort asks for on every frame.
    auto arrival = [](const Entry& e) { return std::make_pair(!e.isMesh, e.index); };
    std::sort(opaque.begin(), opaque.end(), [&](const Entry& a, const Entry& b) {
        return std::make_pair(key(a), arrival(a)) < std::make_pair(key(b), arrival(b));
    });
    // Farthest first, so that nearer surfaces blend over those behind; equal states merge only if
    // they end up side by side.
    std::sort(transparent.begin(), transparent.end(), [&](const Entry& a, const Entry& b) {
        if (distanceOf(a) != distanceOf(b)) return distanceOf(a) > distanceOf(b);
        return arrival(a) < arrival(b);
    });
    Emit(opaque, opaque_);
    Emit(transparent, transparent_);
}

void RenderQueue::Emit(const std::vector<Entry>& entries, std::vector<DrawBatch>& out) {
    for (const Entry& e : entries) {
        if (e.isMesh) {
            const MeshItem& m = meshItems_[e.index];
            DrawBatch* last = out.empty() ? nullptr : &out.back();
            // For meshes, first and count number instances: five equal blocks in a row give one
            // batch of count 5.
            if (last && last->state.kind == DrawKind::Mesh && last->mesh == m.mesh &&
                last->state == m.state && last->castsShadow == m.castsShadow) {
                ++last->count;
            } else {
                out.push_back({m.state, m.mesh, static_cast<uint32_t>(instances_.size()), 1, m.castsShadow});
            }
            instances_.push_back(m.instance);
        } else {
            const DynamicItem& d = dynamicItems_[e.index];
            // For dynamic items, first and count number indices, copied here in draw order so that
            // neighbours lie end to end: items of 12 and 18 indices with equal states become one
            // batch of 30.
            auto first = static_cast<uint32_t>(sortedIndices_.size());
            sortedIndices_.insert(sortedIndices_.end(), indices_.begin() + d.firstIndex,
                                  indices_.begin() + d.firstIndex + d.indexCount);
            DrawBatch* last = out.empty() ? nullptr : &out.back();
            if (last && last->state.kind == d.state.kind && last->state == d.state &&
                last->first + last->count == first) {
                last->count += d.indexCount;
            } else {
                out.push_back({d.state, nullptr, first, d.indexCount, false});
            }
        }
    }
}

}  // namespace Engine
