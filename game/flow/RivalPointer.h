#pragma once
// A pointer at the edge of the 3D view toward the rival's car while the car is
// out of sight during the race ("RIVAL >" on the right, "< RIVAL" on the
// left), so a player always knows whether the rival is ahead or behind. The
// view counts only within this object's UI rectangle, which leaves the race
// header and the build panel out. A look of the game's own, beside the rules.

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Engine {
class UiText;
}

namespace Fennel {

class RivalPointer final : public Engine::Component {
public:
    RivalPointer() { ReceiveFrameCallbacks(Engine::kLateUpdate); }

    Engine::Ref<Engine::SceneObject> Tag;  // a UI object, placed by its centre
    Engine::Ref<Engine::UiText> Label;
    float Margin = 90.0f;  // pixels from the view's edges

    template <class V>
    void Fields(V& v) {
        v("Tag", Tag);
        v("Label", Label);
        v("Margin", Margin, Engine::Within<float>{0.0f, 1000.0f});
    }

protected:
    void LateUpdate() override;
};

}  // namespace Fennel
