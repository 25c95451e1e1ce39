/*
 * Picks the mesh to draw and queues it. Submit asks GetMesh each time, which prefers the mesh set
 * from code and otherwise goes to MeshFactory only when the record differs from the copy it last
 * built from.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/log/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/SceneObject.h"

#include <stdexcept>

namespace Engine {

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> custom) {
    custom_ = std::move(custom);
}

std::shared_ptr<const Mesh> MeshRenderer::GetMesh() {
    if (custom_) return custom_;
    // failed_ lets a null result count as an answer, so a bad record is not rebuilt and logged at
    // every Submit.
    if ((built_ || failed_) && builtFrom_ == mesh) return built_;
    builtFrom_ = mesh;
    failed_ = false;
    try {
        built_ = MeshFactory::Get(mesh);
    } catch (const std::invalid_argument& e) {
        built_ = nullptr;
        failed_ = true;
        Log::Error("MeshRenderer on '" + Object().Name() + "': " + e.what());
    }
    return built_;
}

void MeshRenderer::Submit(RenderQueue& queue, const RenderView& view) {
    std::shared_ptr<const Mesh> m = GetMesh();
    if (!m) return;
    const Transform& t = GetTransform();
    queue.AddMesh(std::move(m), t.LocalToWorldMatrix(), material, view.Depth(t.Position()), castShadows);
}

}  // namespace Engine
