/*
 * Chains two corScale calls; the second starts from the scale the first left, so the default
 * records go to 1.26 and back to 1.
 */
#include "kit/ui_animation/UIAnimScaleInOut.h"

namespace CommonFennelHC::UIAnimation {

Engine::Routine UIAnimScaleInOut::Routine() {
    return Run(this);
}

Engine::Routine UIAnimScaleInOut::Run(Engine::Ref<UIAnimScaleInOut> self) {
    if (!self) co_return;
    const AnimInfo first = self->scaleInInfo;
    co_await self->corScale(first.goalScale, first.delta, first.addDelta);
    if (!self) co_return;
    const AnimInfo second = self->scaleOutInfo;
    co_await self->corScale(second.goalScale, second.delta, second.addDelta);
}

}  // namespace CommonFennelHC::UIAnimation
