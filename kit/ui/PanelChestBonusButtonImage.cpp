/*
 * Switches a chest between its open and closed pictures and repeats an idle animation on it. The
 * routine handle ties StartAnim and StopAnim together: a restart first stops the earlier loop, so
 * two never run at once.
 */
#include "kit/ui/PanelChestBonusButtonImage.h"

#include "kit/Random.h"

#include "engine/scene/SceneObject.h"

namespace CommonFennelHC::UI {

void PanelChestBonusButtonImage::Set(bool isOpen) {
    if (objImageOpen) objImageOpen->SetActive(isOpen);
    if (objImageClose) objImageClose->SetActive(!isOpen);
}

void PanelChestBonusButtonImage::StartAnim() {
    if (routine) StopRoutine(routine);
    routine = {};
    if (Object().IsActiveInHierarchy()) routine = StartRoutine(Idle(this));
}

void PanelChestBonusButtonImage::StopAnim() {
    if (routine) StopRoutine(routine);
    routine = {};
    // Stopping can cut the animation off in mid-turn, so the chest is set upright again.
    GetTransform().SetRotation(Engine::IdentityQuat());
}

Engine::Routine PanelChestBonusButtonImage::Idle(Engine::Ref<PanelChestBonusButtonImage> self) {
    // A random first wait keeps chests started together from moving in step.
    co_await Engine::Wait(Random::GetFloat(AnimFirstWaitMin, AnimFirstWaitMax));
    while (self) {
        if (self->anim) co_await self->anim->Routine();
        co_await Engine::Wait(AnimInterval);
    }
}

}  // namespace CommonFennelHC::UI
