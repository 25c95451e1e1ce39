/*
 * Connects the chests to a list of rewards. Init gives each button a callback with its own index,
 * and onButton pairs the pressed chest with the reward at pushIndex, informs the panel and moves
 * on. If chest 4 is opened first it gets infos[0], and the next chest opened gets infos[1].
 */
#include "kit/ui/PanelChestBonusButtonGroup.h"

#include "engine/log/Log.h"

#include <string>

namespace CommonFennelHC::UI {

void PanelChestBonusButtonGroup::Init() {
    Engine::Ref<PanelChestBonusButtonGroup> self(this);
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Empty slots are skipped without renumbering, so a chest's index remains its position in
        // buttons.
        if (!buttons[i]) continue;
        buttons[i]->cbButton = [self, i] {
            if (self) self->onButton(static_cast<int>(i));
        };
        buttons[i]->Init();
    }
}

void PanelChestBonusButtonGroup::Setup(const std::vector<PanelChestBonusInfo::ChestInfo>& chestInfos) {
    infos = chestInfos;
    pushIndex = 0;
    for (const auto& b : buttons) {
        if (b) b->Setup();
    }
}

void PanelChestBonusButtonGroup::SetInteractableButtons(bool interactable) {
    for (const auto& b : buttons) {
        if (b) b->SetIntercactable(interactable);
    }
}

void PanelChestBonusButtonGroup::StartChestAnimRoutine() {
    for (const auto& b : buttons) {
        if (b) b->StartAnim();
    }
}

void PanelChestBonusButtonGroup::StopChestAnimRoutine() {
    for (const auto& b : buttons) {
        if (b) b->StopAnim();
    }
}

void PanelChestBonusButtonGroup::onButton(int index) {
    // Returns before cbButton, so a press with no reward left does not touch the panel's counters.
    if (pushIndex < 0 || pushIndex >= static_cast<int>(infos.size())) {
        Engine::Log::Error("PanelChestBonusButtonGroup: no reward left for chest " + std::to_string(index));
        return;
    }
    // Taken as a copy, so it stays valid even if the callback replaces infos through Setup.
    const PanelChestBonusInfo::ChestInfo info = infos[static_cast<size_t>(pushIndex)];
    if (cbButton) cbButton(pushIndex, info.isRare);
    buttons[static_cast<size_t>(index)]->InsertInfo(info);
    ++pushIndex;
}

}  // namespace CommonFennelHC::UI
