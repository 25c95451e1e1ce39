/*
 * Rebuilds the overlay batch from nothing on each call, drawing one canvas's elements before the
 * next canvas refills the shared list.
 */
#include "engine/ui/detail/UiRenderer.h"

#include "engine/render/OverlayBatch.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiTree.h"

namespace Engine {

void UiRenderer::Build(Scene& scene, OverlayBatch& batch) {
    batch.Clear();
    Canvas::AllInDrawOrder(scene, kept_, canvases_);
    for (Canvas* canvas : canvases_) {
        UiTree::Collect(*canvas, elements_);
        for (const UiElement& e : elements_) {
            // The context points into elements_, so the box lasts only until the next Collect;
            // unmeasured elements pass null.
            UiDrawContext context{batch, e.clip, e.alpha, Rgba{}, e.measured ? &e.box : nullptr};
            if (const UiButton* b = e.graphic->GetComponent<UiButton>()) context.tint = b->CurrentTint();
            Scene::Guard(*e.graphic, "Draw", [&] { e.graphic->Draw(context); });
        }
    }
}

}  // namespace Engine
