#pragma once
// The rectangle of a UI element inside its parent's. Anchors are fractions of the
// parent's rectangle; the element's pivot sits `anchoredPosition` away from the
// anchor point, and `sizeDelta` is how much larger than the anchor span the
// element is. Offsets are the same in another form: the corners' distances from
// the anchor corners. All in canvas units (pixels divided by the canvas's scale).
//
// The rectangle drives the object's Transform: its local position is the pivot,
// relative to the parent's pivot, so the world position of any UI element is its
// pivot's screen pixel. Moving the Transform directly (the game does) moves the
// element: the next layout picks the move up into anchoredPosition.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace Engine {

class Canvas;

struct UiBox {
    Vec2 min{0.0f}, max{0.0f};
    Vec2 Size() const { return max - min; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    Vec2 Centre() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class UiRect final : public Component {
public:
    template <class V>
    void Fields(V& v) {
        v("anchorMin", anchorMin_);
        v("anchorMax", anchorMax_);
        v("anchoredPosition", anchoredPosition_);
        v("sizeDelta", sizeDelta_);
        v("pivot", pivot_);
    }

    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    Vec2 AnchoredPosition();
    Vec2 OffsetMin();
    Vec2 OffsetMax();

    void SetAnchors(Vec2 min, Vec2 max);
    void SetAnchorMin(Vec2 min) { SetAnchors(min, anchorMax_); }
    void SetAnchorMax(Vec2 max) { SetAnchors(anchorMin_, max); }
    void SetPivot(Vec2 pivot);
    void SetSizeDelta(Vec2 sizeDelta);
    void SetAnchoredPosition(Vec2 position);
    // Moves the lower-left / upper-right corner; the other stays.
    void SetOffsetMin(Vec2 offset);
    void SetOffsetMax(Vec2 offset);
    // Stretches over the whole parent, inset by the given offsets.
    void Stretch(Vec2 offsetMin = Vec2(0.0f), Vec2 offsetMax = Vec2(0.0f));

    // Size in canvas units.
    Vec2 Size() const;
    // The size and rectangle inside a parent of the given size: what Size and
    // Rect give, for a walk down the tree that knows the parent's already.
    Vec2 SizeIn(Vec2 parentSize) const { return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_; }
    UiBox RectOfSize(Vec2 size) const {
        const Vec2 min = -pivot_ * size;
        return {min, min + size};
    }
    // The rectangle in the element's own space (canvas units, origin at the pivot).
    UiBox Rect() const;
    // Corners in world space (screen pixels for overlay canvases): bottom-left,
    // top-left, top-right, bottom-right. Brings the layout up to date first.
    void GetWorldCorners(Vec3 corners[4]);
    // The corners' bounding box in screen pixels.
    UiBox ScreenBox();
    // Whether a screen pixel lies in the rectangle (rotation and scale included).
    bool ContainsScreenPoint(Vec2 screen);

    // The canvas the element belongs to (nearest above, or on its own object).
    Canvas* GetCanvas() const;
    // Writes the pivot position to the Transform after taking up any direct move of it.
    void ApplyLayout();
    // ApplyLayout on this element and everything below it.
    void ApplyLayoutTree();
    // ApplyLayout on every UI rect below `root` (not on root itself). With
    // `shownOnly`, inactive subtrees are left as they are: most of a screen's
    // panels are hidden, and one is laid out before it is first drawn again.
    static void ApplyLayoutBelow(Transform& root, bool shownOnly = false);
    // The UI rect on an object, added when it has none.
    static UiRect& Of(SceneObject& object);

protected:
    void OnCreate() override { ApplyLayout(); }

private:
    // Takes a new size and position; lays the subtree out only when either changed.
    void Resize(Vec2 sizeDelta, Vec2 anchoredPosition);
    struct ParentFrame {
        Vec2 size{0.0f};
        Vec2 pivot{0.0f};
    };
    ParentFrame Parent() const;
    // What the children of an object are laid out in.
    static ParentFrame FrameOf(const SceneObject& object);
    static void ApplyLayoutBelow(Transform& root, ParentFrame frame, bool shownOnly);
    Vec2 AnchorReference(ParentFrame parent) const;
    void ApplyLayout(ParentFrame parent);
    void TakeTransformMove();
    void ApplyChain();

    Vec2 anchorMin_{0.5f};
    Vec2 anchorMax_{0.5f};
    Vec2 anchoredPosition_{0.0f};
    Vec2 sizeDelta_{100.0f};
    Vec2 pivot_{0.5f};
    Vec2 written_{0.0f};  // local position last written to the Transform
    bool hasWritten_ = false;
};

}  // namespace Engine
