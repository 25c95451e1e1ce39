#pragma once
// The drawable elements of the UI in drawing order, with what the canvas groups
// and masks above each one say. Drawing goes through the list forwards; the
// pointer goes through it backwards, so the element drawn last is hit first.

#include "engine/math/Math.h"
#include "engine/render/OverlayBatch.h"
#include "engine/ui/UiRect.h"

#include <vector>

namespace Engine {

class Canvas;
class Scene;
class SceneObject;
class UiGraphic;

struct UiElement {
    UiGraphic* graphic = nullptr;
    bool measured = false;  // `box` holds the element's rectangle
    UiBox box;
    float alpha = 1.0f;         // product of the groups' alphas
    bool blocksPointer = true;  // every group above blocks the pointer
    ClipRect clip;              // the masks above, intersected
};

class UiTree {
public:
    // Lays the canvas's shown elements out, then lists its live graphics in drawing order.
    static void Collect(Canvas& canvas, std::vector<UiElement>& out);
    // The top-most graphic under a screen pixel that catches the pointer, or null.
    static UiGraphic* Raycast(const Scene& scene, Vec2 screen);
    // The object that gets the pointer events of a hit graphic: the nearest one,
    // from the graphic's object upward, carrying a component other than the
    // UI's own layout and drawing ones (a button, a game component); the
    // graphic's object when none above has such a component.
    static SceneObject* Receiver(UiGraphic& hit);
};

}  // namespace Engine
