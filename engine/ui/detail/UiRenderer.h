#pragma once
// Builds the UI overlay of a frame: every active canvas in sorting order, each
// laid out for the current screen and drawn element by element. The lists it
// walks are kept between frames, so a frame's build allocates nothing once warm.

#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"

#include <vector>

namespace Engine {

class OverlayBatch;
class Scene;

class UiRenderer {
public:
    void Build(Scene& scene, OverlayBatch& batch);

private:
    Canvas::Kept kept_;
    std::vector<Canvas*> canvases_;
    std::vector<UiElement> elements_;
};

}  // namespace Engine
