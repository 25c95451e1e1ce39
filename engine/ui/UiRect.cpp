/*
 * Turns anchors, pivot and anchored position into the local position of the object's transform,
 * measured in the frame of its parent's canvas or rect. A changed setting places this rect again
 * and then those below it. The position last written is remembered, so a move made directly on the
 * transform is folded into the anchored position before a layout can overwrite it. Queries for
 * world corners or screen points first lay out the chain from the canvas down.
 */
#include "engine/ui/UiRect.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace Engine {
void UiRect::ApplyLayoutBelow(Transform& root, bool shownOnly) {
    ApplyLayoutBelow(root, FrameOf(root.Object()), shownOnly);
}

// Top-down, each rect's size worked out once from its parent's: measuring each
// from the canvas again made a frame's layout grow with the square of the depth.
void UiRect::ApplyLayoutBelow(Transform& root, ParentFrame frame, bool shownOnly) {
    for (Transform* child : root.Children()) {
        SceneObject& object = child->Object();
        if (shownOnly && !object.IsActiveInHierarchy()) continue;
        ParentFrame inner;
        if (const Canvas* c = object.GetComponent<Canvas>()) {
            // A nested canvas starts a new frame from its own size and is not moved here. An
            // object with neither canvas nor rect passes on a default frame, not its parent's.
            inner = {c->Size(), Vec2(0.5f)};
        } else if (UiRect* r = object.GetComponent<UiRect>()) {
            r->ApplyLayout(frame);
            inner = {r->SizeIn(frame.size), r->pivot_};
        }
        ApplyLayoutBelow(*child, inner, shownOnly);
    }
}

UiRect::ParentFrame UiRect::FrameOf(const SceneObject& object) {
    if (const Canvas* c = object.GetComponent<Canvas>()) return {c->Size(), Vec2(0.5f)};
    // Size() climbs through the parents until it meets a canvas or runs out of rects, so the walk
    // above calls this only for its root.
    if (const UiRect* r = object.GetComponent<UiRect>()) return {r->Size(), r->pivot_};
    return {};
}

UiRect& UiRect::Of(SceneObject& object) {
    if (UiRect* r = object.GetComponent<UiRect>()) return *r;
    return object.AddComponent<UiRect>();
}

Canvas* UiRect::GetCanvas() const {
    return Object().GetComponentInParent<Canvas>();
}

UiRect::ParentFrame UiRect::Parent() const {
    SceneObject* parent = Object().Parent();
    return parent == nullptr ? ParentFrame{} : FrameOf(*parent);
}

Vec2 UiRect::Size() const {
    if (const Canvas* c = Object().GetComponent<Canvas>()) return c->Size();
    return SizeIn(Parent().size);
}

UiBox UiRect::Rect() const {
    return RectOfSize(Size());
}

Vec2 UiRect::AnchorReference(ParentFrame p) const {
    // The anchor point is taken at the rect's own pivot between both anchors, then measured from
    // the parent's pivot. With a parent 200 wide and pivot 0.5, anchors at 1 give -100 + 200 =
    // 100, the right edge.
    Vec2 anchorPoint = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return -p.pivot * p.size + anchorPoint * p.size;
}

void UiRect::TakeTransformMove() {
    // Before the first layout there is no written position to compare with, so the transform's
    // position is not read as a move.
    if (!hasWritten_) return;
    Vec3 local = GetTransform().LocalPosition();
    Vec2 now(local.x, local.y);
    if (now != written_) {
        // If layout wrote x = 10 and the transform now says 15, the anchored position grows by 5.
        // Updating written_ keeps the same move from being counted twice.
        anchoredPosition_ += now - written_;
        written_ = now;
    }
}

void UiRect::ApplyLayout() {
    if (Object().GetComponent<Canvas>() != nullptr) return;  // the canvas places itself
    ApplyLayout(Parent());
}

void UiRect::ApplyLayout(ParentFrame parent) {
    TakeTransformMove();
    Vec2 target = AnchorReference(parent) + anchoredPosition_;
    Transform& t = GetTransform();
    Vec3 local = t.LocalPosition();
    // The transform is set only on a real change, and its z is kept, as layout decides x and y
    // alone.
    if (local.x != target.x || local.y != target.y) t.SetLocalPosition(Vec3(target, local.z));
    // Stored even when nothing moved, so that the next check does not take layout's own result for
    // an outside move.
    written_ = target;
    hasWritten_ = true;
}

void UiRect::ApplyLayoutTree() {
    ApplyLayout();
    ApplyLayoutBelow(GetTransform());
}

namespace {

// The rects from the canvas down to `o`, outermost first; no list, so nothing
// is allocated however often a rect is measured.
void ApplyDownTo(SceneObject* o) {
    if (o == nullptr) return;
    if (Canvas* c = o->GetComponent<Canvas>()) {
        c->PlaceOnScreen();
        return;
    }
    // Parents go first, because a rect's place depends on their sizes; the climb ends at the
    // nearest canvas.
    ApplyDownTo(o->Parent());
    if (UiRect* r = o->GetComponent<UiRect>()) r->ApplyLayout();
}

}  // namespace

void UiRect::ApplyChain() {
    ApplyDownTo(&Object());
}

Vec2 UiRect::AnchoredPosition() {
    TakeTransformMove();
    return anchoredPosition_;
}

Vec2 UiRect::OffsetMin() {
    return AnchoredPosition() - sizeDelta_ * pivot_;
}
Vec2 UiRect::OffsetMax() {
    return AnchoredPosition() + sizeDelta_ * (Vec2(1.0f) - pivot_);
}

void UiRect::SetAnchors(Vec2 min, Vec2 max) {
    TakeTransformMove();
    anchorMin_ = min;
    anchorMax_ = max;
    ApplyLayoutTree();
}

void UiRect::SetPivot(Vec2 pivot) {
    TakeTransformMove();
    pivot_ = pivot;
    ApplyLayoutTree();
}

void UiRect::SetSizeDelta(Vec2 sizeDelta) {
    TakeTransformMove();
    sizeDelta_ = sizeDelta;
    ApplyLayoutTree();
}

void UiRect::SetAnchoredPosition(Vec2 position) {
    // Settles any pending move first; otherwise ApplyLayout would find it later and add it to the
    // new position.
    TakeTransformMove();
    anchoredPosition_ = position;
    ApplyLayoutTree();
}

void UiRect::SetOffsetMin(Vec2 offset) {
    Vec2 max = OffsetMax();
    // Keeps the opposite edge still: with pivot 0.5, max 100 and a new min of 20, the size becomes
    // 80 and the position 20 + 40 = 60, so max is still 60 + 40 = 100.
    Resize(max - offset, offset + (max - offset) * pivot_);
}

void UiRect::SetOffsetMax(Vec2 offset) {
    Vec2 min = OffsetMin();
    Resize(offset - min, min + (offset - min) * pivot_);
}

void UiRect::Resize(Vec2 sizeDelta, Vec2 anchoredPosition) {
    // Bars set both offsets every frame, most often to what they already are.
    if (hasWritten_ && sizeDelta == sizeDelta_ && anchoredPosition == anchoredPosition_) return;
    sizeDelta_ = sizeDelta;
    anchoredPosition_ = anchoredPosition;
    ApplyLayoutTree();
}

void UiRect::Stretch(Vec2 offsetMin, Vec2 offsetMax) {
    TakeTransformMove();
    anchorMin_ = Vec2(0.0f);
    anchorMax_ = Vec2(1.0f);
    sizeDelta_ = offsetMax - offsetMin;
    // The inverse of OffsetMin: offsets 10 and -10 give a size delta of -20 and, at pivot 0.5, a
    // position of 0.
    anchoredPosition_ = offsetMin + sizeDelta_ * pivot_;
    ApplyLayoutTree();
}

void UiRect::GetWorldCorners(Vec3 corners[4]) {
    // The ancestors' transforms must be up to date before LocalToWorld is used.
    ApplyChain();
    UiBox r = Rect();
    const Transform& t = GetTransform();
    corners[0] = t.LocalToWorld(Vec3(r.min.x, r.min.y, 0.0f));
    corners[1] = t.LocalToWorld(Vec3(r.min.x, r.max.y, 0.0f));
    corners[2] = t.LocalToWorld(Vec3(r.max.x, r.max.y, 0.0f));
    corners[3] = t.LocalToWorld(Vec3(r.max.x, r.min.y, 0.0f));
}

UiBox UiRect::ScreenBox() {
    Vec3 c[4];
    GetWorldCorners(c);
    // Starts from a real corner, then grows to the box around all four, which is larger than the
    // element when it is rotated.
    UiBox b{Vec2(c[0]), Vec2(c[0])};
    for (const Vec3& p : c) {
        b.min = glm::min(b.min, Vec2(p));
        b.max = glm::max(b.max, Vec2(p));
    }
    return b;
}

bool UiRect::ContainsScreenPoint(Vec2 screen) {
    ApplyChain();
    // Testing in local space follows the element's own edges under rotation, unlike ScreenBox. The
    // point borrows the element's world z, as a screen point has no depth.
    Vec3 local = GetTransform().WorldToLocal(Vec3(screen, GetTransform().Position().z));
    return Rect().Contains(Vec2(local));
}

}  // namespace Engine
