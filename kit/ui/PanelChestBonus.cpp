/*
 * Runs a round of the chest bonus: Init wires the callbacks, Setup loads the round and Open shows
 * it. A press travels from the chest button through the group to onChestButton, which lowers two
 * counters, the keys left in the wave and the rewards left in total. An empty wave locks the
 * chests and brings up the ad offer until AddKeys refills it. An empty total brings up the done
 * button instead, and onButtonDone hides the panel and reports to the owner.
 */
#include "kit/ui/PanelChestBonus.h"

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRawImage.h"
#include "engine/util/Delegate.h"

#include <algorithm>
#include <string>

namespace CommonFennelHC::UI {
namespace {

using ChestInfo = PanelChestBonusInfo::ChestInfo;

// The first rare reward, else the largest count (the first of equals).
const ChestInfo* Showcase(const std::vector<ChestInfo>& infos) {
    for (const ChestInfo& i : infos) {
        if (i.isRare) return &i;
    }
    // Stays null for an empty list. With counts 3, 5, 5 the strict comparison keeps the second
    // entry. The result points into the caller's vector, so it is valid only as long as that is.
    const ChestInfo* best = nullptr;
    for (const ChestInfo& i : infos) {
        if (best == nullptr || i.count > best->count) best = &i;
    }
    return best;
}

}  // namespace

void PanelChestBonus::Init(PanelRewardGet* rewardPopup) {
    // The callbacks below are stored in other components, so they hold a Ref and do nothing once
    // the panel is gone.
    Engine::Ref<PanelChestBonus> self(this);
    if (chestGroup) {
        chestGroup->cbButton = [self](int index, bool rare) {
            if (self) self->onChestButton(index, rare);
        };
        chestGroup->Init();
    }
    if (adRewardUIUnit) {
        adRewardUIUnit->Init();
        adRewardUIUnit->SetBtnPushCallbacks(
            [self] {
                if (self) self->onButtonAdWatch();
            },
            [self] {
                if (self) self->onButtonDone();
            });
    }
    if (allDoneButton)
        allDoneButton->AddListener(Engine::Delegate<void()>::Bind<&PanelChestBonus::onButtonDone>(this));
    panelRewardGet = rewardPopup;
    SetActive(false);
}

void PanelChestBonus::Setup(const PanelChestBonusInfo::BaseInfo& baseInfo,
                            const std::vector<ChestInfo>& chestInfos,
                            const PanelChestBonusInfo::CallBack& callBack) {
    cbChestButton = callBack.cbChestButton;
    cbAdWatch = callBack.cbAdWatch;
    cbDone = callBack.cbAllDone;
    // Clears what an earlier round may have left on screen.
    if (allDoneButton) allDoneButton->Object().SetActive(false);
    if (adRewardUIUnit) adRewardUIUnit->SetActive(false);
    if (panelRewardGet) panelRewardGet->SetActiveUIs(false);

    // Makes every chest interactable again, so it has to come before the ShowAllDone call below,
    // which locks them.
    if (chestGroup) chestGroup->Setup(chestInfos);
    const ChestInfo* showcase = Showcase(chestInfos);
    // onChestButton later reads the texture back from this image for the rare pop-up.
    if (rareRewardImage && showcase) rareRewardImage->SetTexture(showcase->rewardTexture);

    openCountPerWave = remainOpenCountPerWave = baseInfo.openCountPerWave;
    // A chest opened after the rewards ran out would reveal nothing and never
    // count, and the done button would never come: only chests with a reward
    // are counted, and the bonus is over when the rewards are.
    const int chests = chestGroup ? chestGroup->GetTotalChestCount() : 0;
    const int rewards = static_cast<int>(chestInfos.size());
    if (rewards < chests) {
        Engine::Log::Error("PanelChestBonus '" + Object().Name() + "': " + std::to_string(chests) +
                           " chests but " + std::to_string(rewards) +
                           " rewards; it ends after the last reward");
    }
    // With 9 chests and 6 rewards the round ends after 6 presses; with 9 chests and 12 rewards it
    // ends after 9. With no rewards the done button shows at once.
    remainOpenCountTotal = std::min(chests, rewards);
    if (remainKeyDisplay) remainKeyDisplay->Set(openCountPerWave);
    if (remainOpenCountTotal == 0) ShowAllDone();
}

void PanelChestBonus::Open() {
    SetActive(true);
    StartChestAnimation();
}

void PanelChestBonus::Close() {
    StopChestAnimation();
    SetActive(false);
}

void PanelChestBonus::StartChestAnimation() {
    if (chestGroup) chestGroup->StartChestAnimRoutine();
}

void PanelChestBonus::StopChestAnimation() {
    if (chestGroup) chestGroup->StopChestAnimRoutine();
}

void PanelChestBonus::SetActive(bool active) {
    Object().SetActive(active);
}

void PanelChestBonus::AddKeys() {
    // Refills the wave to its full size rather than adding to it, so unused keys do not carry
    // over.
    remainOpenCountPerWave = openCountPerWave;
    if (remainKeyDisplay) remainKeyDisplay->Set(remainOpenCountPerWave);
    if (chestGroup) chestGroup->SetInteractableButtons(true);
}

void PanelChestBonus::onChestButton(int pushIndex, bool isRare) {
    // The owner gets the reward's index, not the chest's place in the grid, and is told before the
    // counters drop.
    if (cbChestButton) cbChestButton(pushIndex);
    --remainOpenCountPerWave;
    --remainOpenCountTotal;
    if (remainKeyDisplay) remainKeyDisplay->Set(remainOpenCountPerWave);

    // Comes before the all-done test, so a rare reward in the last chest still gets its pop-up.
    if (isRare && panelRewardGet) {
        panelRewardGet->SetActiveUIs(true);
        PanelRewardGet::TexturePtr texture = rareRewardImage ? rareRewardImage->GetTexture() : nullptr;
        StartRoutine(panelRewardGet->CorShow(std::move(texture), 1, {}, RarePopupDelay));
    }
    // Tested before the wave: with 9 rewards and 3 keys per wave, the 9th press empties both
    // counters, and the done button must win over another ad offer.
    if (remainOpenCountTotal == 0) {
        ShowAllDone();
        return;
    }
    if (remainOpenCountPerWave == 0) {
        // Locks the chests at once because the offer appears only after AdOfferDelay; a press in
        // between would take the key count below zero.
        if (chestGroup) chestGroup->SetInteractableButtons(false);
        if (adRewardUIUnit) {
            adRewardUIUnit->SetActive(true);
            adRewardUIUnit->StartRoutine(adRewardUIUnit->CorDisplay(AdOfferDelay));
        }
    }
}

void PanelChestBonus::ShowAllDone() {
    // Chests left closed have no reward to reveal.
    if (chestGroup) chestGroup->SetInteractableButtons(false);
    if (allDoneButton) allDoneButton->Object().SetActive(true);
}

void PanelChestBonus::onButtonAdWatch() {
    if (adRewardUIUnit) adRewardUIUnit->SetActive(false);
    // This grants no keys by itself; the chests stay locked until the owner calls AddKeys.
    if (cbAdWatch) cbAdWatch();
}

void PanelChestBonus::onButtonDone() {
    StopChestAnimation();
    SetActive(false);
    // Reports last, so an owner that sets up and opens a new round from the callback does not have
    // it hidden again.
    if (cbDone) cbDone();
}

}  // namespace CommonFennelHC::UI
