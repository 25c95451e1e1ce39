#pragma once
// A small animation of one UI element, played by awaiting (or starting) the
// routine that Routine() returns. The motion is stepped per frame, not timed,
// so the same animation lasts longer at lower frame rates. Each call gives an
// independent routine; two running on one element fight over it.

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class UiRect;
}

namespace CommonFennelHC::UIAnimation {

class UIAnimBase : public Engine::Component {
public:
    Engine::Ref<Engine::UiRect> RectTran;  // the element; rotations and scales use their own rect when empty

    virtual Engine::Routine Routine() = 0;

protected:
    // RectTran, filled with this object's rect when empty; null when there is none.
    Engine::UiRect* TargetRect();
};

}  // namespace CommonFennelHC::UIAnimation
