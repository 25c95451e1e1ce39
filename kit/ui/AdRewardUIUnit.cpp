/*
 * Connects the two buttons to the owner's callbacks and plays their staged appearance. The
 * listeners look up the callbacks at the moment of a press, so SetBtnPushCallbacks can replace
 * them after Init. The appearance is a coroutine that holds the unit through a Ref and tests it
 * again before touching it after a wait, since the unit may be destroyed meanwhile. Linked parts
 * that are unset are skipped.
 */
#include "kit/ui/AdRewardUIUnit.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "engine/util/Delegate.h"

namespace CommonFennelHC::UI {
namespace {

void SetButtonActive(const CoinEmojiButton* b, bool active) {
    if (b) b->Object().SetActive(active);
}

}  // namespace

void AdRewardUIUnit::Init() {
    if (adRewardButton && adRewardButton->Button()) {
        adRewardButton->Button()->AddListener(
            Engine::Delegate<void()>::Bind<&AdRewardUIUnit::onButtonPlayAd>(this));
    }
    if (noThanksButton && noThanksButton->Button()) {
        noThanksButton->Button()->AddListener(
            Engine::Delegate<void()>::Bind<&AdRewardUIUnit::onButtonNoThanks>(this));
    }
    if (animAdRewardButton) animAdRewardButton->SetInfo(scaleInInfo, scaleOutInfo);
}

void AdRewardUIUnit::Init(Callback cbAdWatchBtnPush, Callback cbNoThanksBtnPush) {
    Init();
    SetBtnPushCallbacks(std::move(cbAdWatchBtnPush), std::move(cbNoThanksBtnPush));
}

void AdRewardUIUnit::SetBtnPushCallbacks(Callback cbAdWatchBtnPush, Callback cbNoThanksBtnPush) {
    cbButtonPlayAd = std::move(cbAdWatchBtnPush);
    cbButtonNoThanks = std::move(cbNoThanksBtnPush);
}

// Changes only whether the buttons react; showing and hiding them is left to SetActiveUIs.
void AdRewardUIUnit::SetInteractable(bool interactable) {
    const CoinEmojiButton* buttons[] = {adRewardButton.Get(), noThanksButton.Get()};
    for (const CoinEmojiButton* b : buttons) {
        if (b && b->Button()) b->Button()->interactable = interactable;
    }
}

void AdRewardUIUnit::SetActive(bool active) {
    Object().SetActive(active);
}

void AdRewardUIUnit::SetActiveUIs(bool active) {
    SetButtonActive(adRewardButton.Get(), active);
    SetButtonActive(noThanksButton.Get(), active);
}

// With 3 and 1, the ad label reads icon "+3" and the other reads "no thanks", icon, "+1".
void AdRewardUIUnit::SetCoinCount(int adWatchCount, int noThanksCount) {
    if (adRewardButton && adRewardButton->Label()) adRewardButton->Label()->SetCountWithPlus(adWatchCount);
    if (noThanksButton && noThanksButton->Label()) {
        noThanksButton->Label()->SetCountWithNoThanks(noThanksCount, "no thanks");
    }
}

void AdRewardUIUnit::onButtonPlayAd() {
    if (cbButtonPlayAd) cbButtonPlayAd();
}

void AdRewardUIUnit::onButtonNoThanks() {
    if (cbButtonNoThanks) cbButtonNoThanks();
}

Engine::Routine AdRewardUIUnit::CorDisplay(float delay) {
    // Turning `this` into a Ref parameter stores the Ref in the coroutine's frame; a member
    // coroutine would keep only a raw pointer.
    return Display(this, delay);
}

Engine::Routine AdRewardUIUnit::Display(Engine::Ref<AdRewardUIUnit> self, float delay) {
    if (!self) co_return;
    self->SetActiveUIs(false);
    co_await Engine::Wait(delay);
    if (!self) co_return;
    SetButtonActive(self->adRewardButton.Get(), true);
    // The half size is set before the pop starts, and full size is written after it, so the button
    // ends at 1.0 even with no animation linked.
    if (self->rectTranRewardButton)
        self->rectTranRewardButton->GetTransform().SetLocalScale(Engine::Vec3(0.5f));
    if (self->animAdRewardButton) co_await self->animAdRewardButton->Routine();
    if (!self) co_return;
    if (self->rectTranRewardButton)
        self->rectTranRewardButton->GetTransform().SetLocalScale(Engine::Vec3(1.0f));
    // Counted from the end of the pop: with a delay of 0.5 s, the second button comes at 0.5 s
    // plus the pop plus 1.46 s.
    co_await Engine::Wait(DelayNoThanksButtonAppear);
    if (!self) co_return;
    SetButtonActive(self->noThanksButton.Get(), true);
    if (self->animNoThanksButton) co_await self->animNoThanksButton->Routine();
}

}  // namespace CommonFennelHC::UI
