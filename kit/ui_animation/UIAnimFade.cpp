/*
 * Steps a canvas group's alpha once per frame from a copied record, so changes to info do not
 * affect a fade already running.
 */
#include "kit/ui_animation/UIAnimFade.h"

#include "engine/ui/CanvasGroup.h"

namespace CommonFennelHC::UIAnimation {

Engine::Routine UIAnimFade::Routine() {
    return Run(this);
}

Engine::Routine UIAnimFade::Run(Engine::Ref<UIAnimFade> self) {
    if (!self || !self->canvasGroup) co_return;
    const AnimInfo i = self->info;
    Engine::Ref<Engine::CanvasGroup> group = self->canvasGroup;
    group->alpha = i.initAlpha;
    float alpha = group->alpha;
    float step = i.delta;
    const bool fadingIn = i.initAlpha < i.goalAlpha;
    for (bool first = true;; first = false) {
        if (!group) co_return;
        // The first pass skips the goal test, so the starting alpha is shown for a frame; later an
        // overshoot such as 1.01 is replaced by the goal.
        if (!first && (fadingIn ? alpha >= i.goalAlpha : alpha <= i.goalAlpha)) {
            group->alpha = i.goalAlpha;
            co_return;
        }
        group->alpha = alpha;
        alpha += step;
        step += i.addDelta;
        co_await Engine::NextFrame();
    }
}

}  // namespace CommonFennelHC::UIAnimation
