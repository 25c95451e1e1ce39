#pragma once
// Fades a canvas group's alpha from initAlpha toward goalAlpha by a step per
// frame that itself changes by addDelta per frame, then sets the goal exactly.
// Fading in or out follows from initAlpha < goalAlpha; the step's sign must
// match (a negative delta to fade out), or the fade never ends.

#include "kit/ui_animation/UIAnimBase.h"

namespace Engine {
class CanvasGroup;
}

namespace CommonFennelHC::UIAnimation {

class UIAnimFade : public UIAnimBase {
public:
    struct AnimInfo {
        float initAlpha = 0.0f;
        float goalAlpha = 1.0f;
        float delta = 0.02f;    // alpha per frame
        float addDelta = 0.0f;  // change of the step per frame

        template <class V>
        void Fields(V& v) {
            v("initAlpha", initAlpha);
            v("goalAlpha", goalAlpha);
            v("delta", delta);
            v("addDelta", addDelta);
        }
    };

    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    AnimInfo info;

    template <class V>
    void Fields(V& v) {
        v("RectTran", RectTran);
        v("canvasGroup", canvasGroup);
        v("info", info);
    }

    void SetInfo(const AnimInfo& value) { info = value; }
    Engine::Routine Routine() override;

private:
    static Engine::Routine Run(Engine::Ref<UIAnimFade> self);
};

}  // namespace CommonFennelHC::UIAnimation
