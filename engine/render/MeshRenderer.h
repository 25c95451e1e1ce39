#pragma once
// Draws a mesh at its object's transform with a material. The mesh comes from
// the `mesh` record (so level files can describe it), or from code by SetMesh.

#include "engine/render/Material.h"
#include "engine/render/MeshShape.h"
#include "engine/render/Renderable.h"

#include <memory>

namespace Engine {

class Mesh;

class MeshRenderer : public Renderable {
public:
    MeshShape mesh;
    Material material;
    bool castShadows = true;

    template <class V>
    void Fields(V& v) {
        v("mesh", mesh);
        v("material", material);
        v("castShadows", castShadows);
    }

    // A mesh built in code, used in place of the record; null goes back to the record.
    void SetMesh(std::shared_ptr<const Mesh> custom);
    // The mesh drawn: the custom one or the record's (rebuilt when the record
    // changes). Null when the record is invalid; that is logged once, naming the object.
    std::shared_ptr<const Mesh> GetMesh();

    void Submit(RenderQueue& queue, const RenderView& view) override;

private:
    std::shared_ptr<const Mesh> custom_;
    std::shared_ptr<const Mesh> built_;
    MeshShape builtFrom_;
    bool failed_ = false;
};

}  // namespace Engine
