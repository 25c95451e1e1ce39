/*
 * Forwards rendering calls to the GlBackend it owns and copies that backend's frame statistics
 * after each render.
 */
#include "engine/render/GlRenderer.h"

#include "engine/render/detail/GlBackend.h"

namespace Engine {

GlRenderer::GlRenderer() : backend_(std::make_unique<GlBackend>(*this)) {}

// Defined here because unique_ptr needs the complete GlBackend type to delete it.
GlRenderer::~GlRenderer() = default;

void GlRenderer::Render(Scene& scene, const OverlayBatch* overlay) {
    backend_->Render(scene, overlay);
    stats_ = backend_->LastFrame();
}

void GlRenderer::Invalidate() {
    backend_->Invalidate();
}

void GlRenderer::SetMultisamples(int samples) {
    backend_->SetMultisamples(samples);
}

Image GlRenderer::ReadPixels() const {
    return backend_->ReadPixels();
}

void GlRenderer::Finish() const {
    backend_->Finish();
}

}  // namespace Engine
