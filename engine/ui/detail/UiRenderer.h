#pragma once
// Builds the UI overlay of a frame: every active canvas in sorting order, each
// laid out for the current screen and drawn element by element.

namespace Engine {

class OverlayBatch;
class Scene;

class UiRenderer {
public:
    static void Build(Scene& scene, OverlayBatch& batch);
};

}  // namespace Engine
