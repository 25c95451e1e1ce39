#pragma once
// Base of the UI elements that draw (images, raw images, texts). Each needs a
// UiRect on its object (one is added when missing) and draws inside it.

#include "engine/math/Math.h"
#include "engine/render/OverlayBatch.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

#include <memory>

namespace Engine {

class Texture;

// Where a graphic's quads go this frame.
struct UiDrawContext {
    OverlayBatch& batch;
    ClipRect clip;
    float alpha = 1.0f;          // the canvas groups' product
    Rgba tint;                   // a button's state on the same object
    const UiBox* box = nullptr;  // the element's rectangle, when the walk measured it
};

class UiGraphic : public Component {
public:
    Rgba colour;                // tint; alpha multiplies the groups' alpha
    bool raycastTarget = true;  // catches the pointer

    UiRect& Rect();
    // Adds the element's quads.
    virtual void Draw(UiDrawContext& context) = 0;

protected:
    // A quad given in the element's local space (canvas units, y up).
    void AddQuad(UiDrawContext& context, Vec2 min, Vec2 max, Vec2 uvTopLeft, Vec2 uvBottomRight, Vec4 colour,
                 const std::shared_ptr<const Texture>& texture);
    // The rectangle to draw in: the walk's, else measured from the canvas down.
    UiBox Box(const UiDrawContext& context) { return context.box ? *context.box : Rect().Rect(); }
    Vec4 TintedColour(const UiDrawContext& context) const {
        const Rgba& t = context.tint;
        return Vec4(colour.r * t.r, colour.g * t.g, colour.b * t.b, colour.a * t.a * context.alpha);
    }
};

}  // namespace Engine
