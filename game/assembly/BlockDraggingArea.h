#pragma once
// Marks the UI area blocks are dragged in; keeps its own rect. The game's logic
// does not read it.

#include "core/ComponentDataBehaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace Fennel {

class BlockDraggingArea : public ComponentDataBehaviour {
public:
    Engine::Ref<Engine::UiRect> rectTransform;  // its own rect, taken at creation

    template <class V>
    void Fields(V&) {}

protected:
    void OnCreate() override {
        ComponentDataBehaviour::OnCreate();
        rectTransform = GetComponent<Engine::UiRect>();
    }
};

}  // namespace Fennel
