/*
 * Switches between two objects, one active for each state, and wraps that switch in two optional
 * scale animations.
 */
#include "kit/ui/UnlockKeyIndicator.h"

#include "engine/scene/SceneObject.h"

namespace CommonFennelHC::UI {

void UnlockKeyIndicator::SetEnable(bool isEnable) {
    if (objOn) objOn->SetActive(isEnable);
    if (objOff) objOff->SetActive(!isEnable);
}

Engine::Routine UnlockKeyIndicator::CorSetEnableWithAnim(bool isEnable) {
    return Flip(this, isEnable);
}

Engine::Routine UnlockKeyIndicator::Flip(Engine::Ref<UnlockKeyIndicator> self, bool isEnable) {
    if (!self) co_return;
    self->SetEnable(!isEnable);
    if (self->animScaleIn) co_await self->animScaleIn->Routine();
    // The indicator may have gone during the wait, so it is tested again before use.
    if (!self) co_return;
    self->SetEnable(isEnable);
    if (self->animScaleOut) co_await self->animScaleOut->Routine();
}

}  // namespace CommonFennelHC::UI
