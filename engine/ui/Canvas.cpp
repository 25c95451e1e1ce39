/*
 * Fits a canvas's Transform to the screen, hands the tree below it to UiRect for layout, and
 * gathers a scene's active canvases in drawing order. Size and placement share ScaleFactor, so
 * canvas units and pixels agree.
 */
#include "engine/ui/Canvas.h"

#include "engine/render/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiRect.h"
#include "engine/util/StableSort.h"

#include <algorithm>

namespace Engine {

float Canvas::ScaleFactor() const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    return scaler ? scaler->ScaleFor(screen) : 1.0f;
}

Vec2 Canvas::Size() const {
    // A 1440x2560 screen at factor 2 is 720x1280 canvas units.
    return Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / ScaleFactor();
}

void Canvas::PlaceOnScreen() {
    Transform& t = GetTransform();
    float s = ScaleFactor();
    Vec3 centre(static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.5f,
                0.0f);
    // Each setter runs only on a difference, so an unchanged screen leaves the Transform
    // unwritten.
    if (t.Position() != centre) t.SetPosition(centre);
    if (t.Rotation() != IdentityQuat()) t.SetRotation(IdentityQuat());
    if (t.LocalScale() != Vec3(s, s, 1.0f)) t.SetLocalScale(Vec3(s, s, 1.0f));
}

void Canvas::ApplyLayout(bool shownOnly) {
    PlaceOnScreen();
    UiRect::ApplyLayoutBelow(GetTransform(), shownOnly);
}

void Canvas::AllInDrawOrder(const Scene& scene, std::vector<Canvas*>& out) {
    // This list lasts for one call; a caller that asks repeatedly can pass its own Kept.
    Kept kept;
    AllInDrawOrder(scene, kept, out);
}

void Canvas::AllInDrawOrder(const Scene& scene, Kept& kept, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : kept.In(scene)) {
        if (c->IsActiveAndEnabled()) out.push_back(c);
    }
    // Stability matters: canvases with equal orders stay as kept.In listed them.
    StableSortShort(out, [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

}  // namespace Engine
