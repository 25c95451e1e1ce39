#pragma once
// The OpenGL ES 3.0 renderer. Needs a current GL context for its whole life
// (engine/platform's Window makes one). Meshes and textures are copied to the
// GPU on first use and dropped when unused for a while. Each camera gets an
// optional shadow pass, its opaque batches, debug lines and its transparent
// batches; the UI overlay comes last, over the whole screen. The GL itself
// stays in detail/GlBackend.

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <memory>

namespace Engine {

class GlBackend;

class GlRenderer final : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;

    void Render(Scene& scene, const OverlayBatch* overlay) override;

    bool shadows = true;       // the light's own flag must be on too
    int shadowMapSize = 1024;  // texels per side
    // Antialiasing samples per pixel, drawn into an offscreen target that is
    // resolved into the window; 0 draws straight into the window. The first
    // frame is always drawn straight: it comes sooner without the target's setup.
    void SetMultisamples(int samples);
    bool antialiasFirstFrame = false;  // the first frame through the target too (pictures)
    // A frame whose picture would equal the last one drawn is not drawn (its
    // stats say `unchanged`), for a window that then keeps showing the last
    // picture: an idle screen costs no drawing. Off by default, where every
    // frame's pixels are read (pictures, tests). With it, a frame that changes
    // part of the picture draws only that part again.
    bool skipUnchanged = false;
    // The window still holds the last picture presented, so that a frame drawn
    // in part need copy only that part into it (set by the host each frame).
    bool keepsPicture = false;
    // The driver holds a finished pass's targets until it reuses the pass
    // (Mesa's llvmpipe; set by the host): the renderer then waits for the
    // shadow map, which saves the driver a pass. Elsewhere it would only wait.
    bool waitForShadowMap = false;
    // The next frame is drawn whatever it shows (the window's pixels were lost).
    void Invalidate();

    // The pixels of the frame just drawn (before it is presented), top row first.
    [[nodiscard]] Image ReadPixels() const;
    // Waits until the GPU has carried out everything drawn so far (benchmarks).
    void Finish() const;

private:
    std::unique_ptr<GlBackend> backend_;
};

}  // namespace Engine
