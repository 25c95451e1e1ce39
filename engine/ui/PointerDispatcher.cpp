/*
 * Follows touches from press to release and calls the matching component callbacks. Process runs
 * over this frame's touches; a new one is hit-tested by TargetAt and stored as a Press, and later
 * phases go to that stored target wherever the pointer has moved. The target is kept as a Ref and
 * looked up afresh for each touch, so an object destroyed meanwhile gets nothing. IsPointerOverUi
 * uses no presses and asks the UI directly.
 */
#include "engine/ui/PointerDispatcher.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiTree.h"

#include <algorithm>

namespace Engine {
namespace {

using Callback = void (Component::*)(const PointerEvent&);

void Send(SceneObject* target, Callback callback, const PointerEvent& e, const char* step) {
    if (target == nullptr || !target->IsActiveInHierarchy()) return;
    // Copied first, because a callback that adds a component could otherwise invalidate the
    // iteration.
    std::vector<Component*> components;
    for (const auto& c : target->Components())
        components.push_back(c.get());
    Handle object = target->GetHandle();
    for (Component* c : components) {
        // Checked before each call, as the previous callback may have destroyed or deactivated the
        // object. The handle goes first so that a dead target is not dereferenced.
        if (!HandleTable::Alive(object) || !target->IsActiveInHierarchy()) return;
        if (!c->IsActiveAndEnabled()) continue;
        Scene::Guard(*c, step, [&] { (c->*callback)(e); });
    }
}

}  // namespace

// The result points into presses_ and is good only until that vector changes.
PointerDispatcher::Press* PointerDispatcher::Find(int32_t pointerId) {
    for (Press& p : presses_) {
        if (p.pointerId == pointerId) return &p;
    }
    return nullptr;
}

SceneObject* PointerDispatcher::TargetAt(Scene& scene, Vec2 screen) const {
    // A UI hit ends the search, so the world behind a UI element is not asked.
    if (UiGraphic* hit = UiTree::Raycast(scene, screen)) return UiTree::Receiver(*hit);
    if (!worldQuery) return nullptr;
    std::vector<Camera*> cameras;
    Camera::AllInOrder(scene, cameras);
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        Vec4 r = (*it)->PixelRect();
        // Both edges count as inside: for a rect of 800 by 600 at the origin, the point (800, 600)
        // still passes.
        if (screen.x < r.x || screen.y < r.y || screen.x > r.x + r.z || screen.y > r.y + r.w) continue;
        if (SceneObject* o = worldQuery((*it)->RayFromScreen(screen), (*it)->cullingMask)) return o;
    }
    return nullptr;
}

void PointerDispatcher::Process(Scene& scene) {
    // Drops presses whose touch is gone without its end having been handled here.
    std::erase_if(presses_, [](const Press& p) { return Input::FindTouch(p.pointerId) == nullptr; });
    for (const Touch& t : Input::Touches()) {
        if (t.phase == TouchPhase::Began) {
            std::erase_if(presses_, [&](const Press& p) { return p.pointerId == t.fingerId; });
            SceneObject* target = TargetAt(scene, t.position);
            // A press that hit nothing is stored too; its moves update lastPosition but send no
            // events.
            presses_.push_back({t.fingerId, Ref<SceneObject>(target), t.position, t.position, false});
            PointerEvent e{t.fingerId, t.position, Vec2(0.0f), t.position, false};
            Send(target, &Component::OnPointerDown, e, "OnPointerDown");
            continue;
        }
        Press* p = Find(t.fingerId);
        if (p == nullptr) continue;
        SceneObject* target = p->target.Get();
        // Built before lastPosition moves on: from (100, 50) to (104, 53) the delta is (4, 3).
        PointerEvent e{t.fingerId, t.position, t.position - p->lastPosition, p->pressPosition, p->dragging};
        p->lastPosition = t.position;
        if (t.phase == TouchPhase::Moved && target != nullptr) {
            // The distance is from the press point, not per frame, so slow movement adds up. With
            // a threshold of 5, a move of (3, 4) does not start a drag yet.
            if (!p->dragging && glm::distance(t.position, p->pressPosition) > dragThreshold) {
                p->dragging = e.dragging = true;
                Send(target, &Component::OnBeginDrag, e, "OnBeginDrag");
            }
            if (p->dragging) Send(target, &Component::OnDrag, e, "OnDrag");
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) {
            bool wasDragging = p->dragging;
            int32_t id = p->pointerId;
            // The press is removed before the callbacks run, and its id is copied because erasing
            // invalidates `p`.
            std::erase_if(presses_, [&](const Press& q) { return q.pointerId == id; });
            if (target == nullptr) continue;
            if (wasDragging) Send(target, &Component::OnEndDrag, e, "OnEndDrag");
            Send(target, &Component::OnPointerUp, e, "OnPointerUp");
            // Tested again after the callbacks, which may have changed what lies there. A
            // cancelled touch gets no click, while a drag released over its own target does.
            if (t.phase == TouchPhase::Ended && TargetAt(scene, t.position) == target) {
                Send(target, &Component::OnPointerClick, e, "OnPointerClick");
            }
        }
    }
}

bool PointerDispatcher::IsPointerOverUi(int pointerId) {
    Scene* scene = Scene::Active();
    if (scene == nullptr) return false;
    Vec2 position = Input::MousePosition();
    if (pointerId < 0) {
        if (Input::TouchCount() > 0) position = Input::GetTouch(0).position;
    } else {
        const Touch* t = Input::FindTouch(pointerId);
        if (t == nullptr) return false;
        position = t->position;
    }
    return UiTree::Raycast(*scene, position) != nullptr;
}

}  // namespace Engine
