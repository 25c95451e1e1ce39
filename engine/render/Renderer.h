#pragma once
// Draws a frame: every active camera of the scene in depth order (opaque
// batches, then transparent ones), then the UI overlay. GlRenderer does it with
// OpenGL ES 3; NullRenderer draws nothing, for headless runs (every component
// keeps working; only the pictures are missing).

#include "engine/render/RenderQueue.h"
#include "engine/render/Renderable.h"

#include <cstdint>

namespace Engine {

class Camera;
class OverlayBatch;
class Scene;

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int batches = 0;  // 3D batches of all cameras
    uint64_t triangles = 0;
    bool unchanged = false;     // the same picture as the last frame drawn: nothing was drawn
    int64_t redrawnPixels = 0;  // of the screen, drawn again (the rest is as last drawn)
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Render(Scene& scene, const OverlayBatch* overlay) = 0;
    const RenderStats& LastFrame() const { return stats_; }

    // What a camera draws this frame: each live Renderable on a layer it draws, ordered.
    static void FillQueue(Scene& scene, const Camera& camera, RenderQueue& queue);
    static RenderView ViewOf(const Camera& camera);

protected:
    RenderStats stats_;
};

class NullRenderer final : public Renderer {
public:
    void Render(Scene&, const OverlayBatch*) override { stats_ = RenderStats{}; }
};

}  // namespace Engine
