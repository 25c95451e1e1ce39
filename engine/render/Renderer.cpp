/*
 * Gathers what one camera draws into a queue: the queue is emptied, the active components on that
 * camera's layers submit their items, and the whole is then ordered into batches.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Camera.h"
#include "engine/scene/KeptComponents.h"
#include "engine/scene/Scene.h"

namespace Engine {

RenderView Renderer::ViewOf(const Camera& camera) {
    const Transform& t = camera.GetTransform();
    RenderView v;
    v.position = t.Position();
    v.forward = t.Forward();
    v.up = t.Up();
    v.right = t.Right();
    // With this set, ToViewer gives -forward for every point instead of aiming at the camera's
    // position.
    v.orthographic = camera.projection == Projection::Orthographic;
    return v;
}

void Renderer::FillQueue(Scene& scene, const Camera& camera, RenderQueue& queue) {
    queue.Clear();
    RenderView view = ViewOf(camera);
    // Asked for by every camera of every frame drawn: the game runs on one thread.
    static KeptComponents<Renderable> kept;
    for (Renderable* r : kept.In(scene)) {
        if (!r->IsActiveAndEnabled() || !camera.Draws(r->Object().Layer())) continue;
        Scene::Guard(*r, "Render", [&] { r->Submit(queue, view); });
    }
    queue.Build();
}

}  // namespace Engine
