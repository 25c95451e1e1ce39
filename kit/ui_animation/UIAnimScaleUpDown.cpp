/*
 * Awaits the upward movement before starting the downward one, since both write the same rect's
 * scale and would otherwise compete.
 */
#include "kit/ui_animation/UIAnimScaleUpDown.h"

namespace CommonFennelHC::UIAnimation {

Engine::Routine UIAnimScaleUpDown::Routine() {
    return Run(this);
}

Engine::Routine UIAnimScaleUpDown::Run(Engine::Ref<UIAnimScaleUpDown> self) {
    if (!self) co_return;
    const AnimInfo first = self->scaleUpInfo;
    co_await self->corScale(first.goalScale, first.delta, first.addDelta);
    // The component may be gone once the first movement ends.
    if (!self) co_return;
    const AnimInfo second = self->scaleDownInfo;
    co_await self->corScale(second.goalScale, second.delta, second.addDelta);
}

}  // namespace CommonFennelHC::UIAnimation
