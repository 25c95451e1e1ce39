#pragma once
// Turns this frame's touches (Input) into pointer callbacks on components.
//
// A press goes to the top-most UI element under the pointer (see UiTree for
// which object receives it); when no UI element is there, to the first object
// that the world query finds along each camera's ray, the top camera first.
// Once the pointer has moved more than `dragThreshold` pixels from where it
// went down, the object that got the down receives OnBeginDrag, then OnDrag on
// every move; on release it receives OnEndDrag (if dragging), OnPointerUp, and
// OnPointerClick when the pointer is released over the same object. Every
// callback reaches each live component of that object, each guarded.

#include "engine/math/Math.h"
#include "engine/render/Ray.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

class Scene;
class SceneObject;

class PointerDispatcher {
public:
    // The first object hit along a ray on the given layers, or null. Usually backed
    // by the physics ray cast; without one, only the UI gets pointer events.
    using WorldQuery = std::function<SceneObject*(const Ray& ray, uint32_t layerMask)>;
    WorldQuery worldQuery;
    float dragThreshold = 5.0f;  // pixels moved from the press before a drag begins

    // Dispatches the events of this frame's touches.
    void Process(Scene& scene);
    // Forgets every press (the scene changed under it).
    void Reset() { presses_.clear(); }

    // Whether the pointer is over a UI element that catches it, in the active
    // scene: pointer -1 is the first touch, or the mouse when nothing touches.
    static bool IsPointerOverUi(int pointerId = -1);
    // The object that a press at this pixel would reach, UI first; null for none.
    SceneObject* TargetAt(Scene& scene, Vec2 screen) const;

private:
    struct Press {
        int32_t pointerId;
        Ref<SceneObject> target;
        Vec2 pressPosition;
        Vec2 lastPosition;
        bool dragging;
    };
    Press* Find(int32_t pointerId);

    std::vector<Press> presses_;
};

}  // namespace Engine
