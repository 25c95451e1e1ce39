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
    std::vector<Canvas*> canvases;
    Canvas::AllInDrawOrder(scene, canvases);
    std::vector<UiElement> elements;
    for (Canvas* canvas : canvases) {
        UiTree::Collect(*canvas, elements);
        for (const UiElement& e : elements) {
            UiDrawContext context{batch, e.clip, e.alpha, Rgba{}};
            if (const UiButton* b = e.graphic->GetComponent<UiButton>()) context.tint = b->CurrentTint();
            Scene::Guard(*e.graphic, "Draw", [&] { e.graphic->Draw(context); });
        }
    }
}

}  // namespace Engine
