#pragma once
// One key of the key row: shown held or used, and able to flip with a pop.

#include "kit/ui_animation/UIAnimScaleIn.h"
#include "kit/ui_animation/UIAnimScaleOut.h"

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class SceneObject;
}

namespace CommonFennelHC::UI {

class UnlockKeyIndicator : public Engine::Component {
public:
    Engine::Ref<Engine::SceneObject> objOn, objOff;  // a held key, a used one
    Engine::Ref<UIAnimation::UIAnimScaleIn> animScaleIn;
    Engine::Ref<UIAnimation::UIAnimScaleOut> animScaleOut;

    template <class V>
    void Fields(V& v) {
        v("objOn", objOn);
        v("objOff", objOff);
        v("animScaleIn", animScaleIn);
        v("animScaleOut", animScaleOut);
    }

    void SetEnable(bool isEnable);
    // Shows the other state while popping in, then `isEnable` while popping back.
    Engine::Routine CorSetEnableWithAnim(bool isEnable);

private:
    static Engine::Routine Flip(Engine::Ref<UnlockKeyIndicator> self, bool isEnable);
};

}  // namespace CommonFennelHC::UI
