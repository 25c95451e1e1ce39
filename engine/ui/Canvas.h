#pragma once
// A screen-space overlay: the root of a UI tree, drawn over every camera.
// Canvases draw in increasing sorting order (equal orders in creation order);
// the pointer tries them the other way round. The canvas's object covers the
// screen: it is placed at the screen's centre, scaled by the scale factor, so
// canvas units times the factor are pixels. Overlay canvases are top-level
// objects; the canvas manages its own Transform.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/KeptComponents.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Canvas final : public Component {
public:
    int32_t sortingOrder = 0;

    template <class V>
    void Fields(V& v) {
        v("sortingOrder", sortingOrder);
    }

    // Pixels per canvas unit: the CanvasScaler's on the same object, else 1.
    float ScaleFactor() const;
    // The canvas's size in canvas units.
    Vec2 Size() const;
    // Puts the canvas over the screen and every element below it in place;
    // with `shownOnly`, only the active ones (see UiRect::ApplyLayoutBelow).
    void ApplyLayout(bool shownOnly = false);
    // Only the canvas's own Transform.
    void PlaceOnScreen();

    // Every canvas of a scene, shown or not, kept between frames.
    using Kept = KeptComponents<Canvas>;
    // Active canvases of a scene, in drawing order.
    static void AllInDrawOrder(const Scene& scene, std::vector<Canvas*>& out);
    static void AllInDrawOrder(const Scene& scene, Kept& kept, std::vector<Canvas*>& out);

protected:
    void OnCreate() override { ApplyLayout(); }
};

}  // namespace Engine
