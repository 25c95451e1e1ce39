#include "engine/ui/UiTree.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRectMask.h"

#include <algorithm>

namespace Engine {
namespace {

ClipRect Intersect(const ClipRect& a, const UiBox& b) {
    ClipRect r{true, b.min, b.max};
    if (a.enabled) {
        r.min = glm::max(a.min, b.min);
        r.max = glm::max(glm::min(a.max, b.max), r.min);
    }
    return r;
}

// The component as a graphic, or null. Whether a type draws is kept per exact
// type: the walk asks it of every component of every shown element each frame,
// and a cast through the class hierarchy cost more than the rest of the walk.
UiGraphic* AsGraphic(Component& c) {
    struct Known {
        TypeKey type;
        bool graphic;
    };
    static Known known[32];
    static int count = 0;
    const TypeKey type = c.ExactType();
    for (int i = 0; i < count; ++i) {
        if (known[i].type == type) return known[i].graphic ? static_cast<UiGraphic*>(&c) : nullptr;
    }
    UiGraphic* graphic = dynamic_cast<UiGraphic*>(&c);
    if (type != nullptr && count < 32) known[count++] = {type, graphic != nullptr};
    return graphic;
}

// `parentSize`: what the object's rect is laid out in, as UiRect::Size would
// measure it; carried down so that no element measures from the canvas again.
void Walk(SceneObject& o, UiElement state, Vec2 parentSize, std::vector<UiElement>& out) {
    if (!o.IsActiveInHierarchy()) return;
    const UiRect* rect = o.GetComponent<UiRect>();
    const Canvas* canvas = o.GetComponent<Canvas>();
    const Vec2 size = canvas ? canvas->Size() : rect ? rect->SizeIn(parentSize) : Vec2(0.0f);
    state.measured = rect != nullptr;
    if (rect) state.box = rect->RectOfSize(size);
    for (const auto& c : o.Components()) {
        auto* g = SceneObject::As<CanvasGroup>(*c);
        if (g && g->IsActiveAndEnabled()) {
            state.alpha *= Clamp01(g->alpha);
            state.blocksPointer = state.blocksPointer && g->blocksPointer;
        }
    }
    for (const auto& c : o.Components()) {
        UiGraphic* graphic = AsGraphic(*c);
        if (graphic && graphic->IsActiveAndEnabled()) {
            UiElement e = state;
            e.graphic = graphic;
            out.push_back(e);
        }
    }
    const UiRectMask* mask = o.GetComponent<UiRectMask>();
    if (mask && mask->IsActiveAndEnabled()) {
        if (UiRect* r = o.GetComponent<UiRect>()) state.clip = Intersect(state.clip, r->ScreenBox());
    }
    const Vec2 inner = canvas || rect ? size : Vec2(0.0f);
    for (Transform* child : o.GetTransform().Children())
        Walk(child->Object(), state, inner, out);
}

bool Passive(const Component& c) {
    return dynamic_cast<const UiRect*>(&c) || dynamic_cast<const UiGraphic*>(&c) ||
           dynamic_cast<const Canvas*>(&c) || dynamic_cast<const CanvasScaler*>(&c) ||
           dynamic_cast<const CanvasGroup*>(&c) || dynamic_cast<const UiRectMask*>(&c);
}

}  // namespace

void UiTree::Collect(Canvas& canvas, std::vector<UiElement>& out) {
    out.clear();
    canvas.ApplyLayout(true);
    Walk(canvas.Object(), UiElement{}, Vec2(0.0f), out);
}

UiGraphic* UiTree::Raycast(const Scene& scene, Vec2 screen) {
    // Kept between calls, so a pointer query every frame allocates nothing once warm;
    // the game runs on one thread and a query never starts another.
    static Canvas::Kept kept;
    static std::vector<Canvas*> canvases;
    static std::vector<UiElement> elements;
    Canvas::AllInDrawOrder(scene, kept, canvases);
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        Collect(**c, elements);
        for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
            if (!e->graphic->raycastTarget || !e->blocksPointer) continue;
            if (e->clip.enabled && !UiBox{e->clip.min, e->clip.max}.Contains(screen)) continue;
            if (e->graphic->Rect().ContainsScreenPoint(screen)) return e->graphic;
        }
    }
    return nullptr;
}

SceneObject* UiTree::Receiver(UiGraphic& hit) {
    for (SceneObject* o = &hit.Object(); o != nullptr; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            if (!c->IsDestroyRequested() && !Passive(*c)) return o;
        }
        if (o->GetComponent<Canvas>() != nullptr) break;
    }
    return &hit.Object();
}

}  // namespace Engine
