/*
 * Handles one chest from press to uncovered reward. The press locks the button and calls cbButton,
 * through which the group fills in the reward, and then starts Opening, which plays the animation
 * and removes the cover. Setup puts the chest back for another round.
 */
#include "kit/ui/PanelChestBonusButton.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRawImage.h"
#include "engine/ui/UiText.h"
#include "engine/util/Delegate.h"

#include <string>

namespace CommonFennelHC::UI {

void PanelChestBonusButton::Init() {
    if (button) button->AddListener(Engine::Delegate<void()>::Bind<&PanelChestBonusButton::onButton>(this));
}

void PanelChestBonusButton::Setup() {
    // Opening ends by deactivating the button's object, so a new round has to bring it back.
    if (button) button->Object().SetActive(true);
    SetIntercactable(true);
    if (chestImage) chestImage->Set(false);
}

void PanelChestBonusButton::StartAnim() {
    if (chestImage) chestImage->StartAnim();
}

void PanelChestBonusButton::StopAnim() {
    if (chestImage) chestImage->StopAnim();
}

void PanelChestBonusButton::InsertInfo(const PanelChestBonusInfo::ChestInfo& info) {
    if (imageReward) imageReward->SetTexture(info.rewardTexture);
    if (text) text->SetText(info.count >= 2 ? std::to_string(info.count) : "");
}

void PanelChestBonusButton::SetIntercactable(bool interactable) {
    if (button) button->interactable = interactable;
}

void PanelChestBonusButton::onButton() {
    SetIntercactable(false);
    // Called before the opening starts, so the reward picture and count are in place by the time
    // the button is hidden.
    if (cbButton) cbButton();
    StartRoutine(Opening(this));
}

Engine::Routine PanelChestBonusButton::Opening(Engine::Ref<PanelChestBonusButton> self) {
    self->StopAnim();
    if (self->animPush) co_await self->animPush->Routine();
    co_await Engine::Wait(self->openWait);
    // The chest may have gone during the wait, so self is tested again before use. With the
    // default waits the cover disappears 0.3 s after the push animation.
    if (!self) co_return;
    if (self->chestImage) self->chestImage->Set(true);
    co_await Engine::Wait(self->openedWait);
    if (self && self->button) self->button->Object().SetActive(false);
}

}  // namespace CommonFennelHC::UI
