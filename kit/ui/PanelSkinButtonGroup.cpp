/*
 * Joins a page's buttons to its skin infos by position. Init gives each button a callback carrying
 * its index, and a press looks that index up in the list from the last SetInfo.
 */
#include "kit/ui/PanelSkinButtonGroup.h"

namespace CommonFennelHC::UI {

void PanelSkinButtonGroup::Init() {
    Engine::Ref<PanelSkinButtonGroup> self(this);
    for (size_t i = 0; i < skinButtons.size(); ++i) {
        // An empty slot is skipped but still uses up its index, which keeps later buttons in step
        // with their infos.
        if (!skinButtons[i]) continue;
        skinButtons[i]->Init();
        skinButtons[i]->cbButton = [self, i] {
            if (self) self->onButton(static_cast<int>(i));
        };
    }
}

void PanelSkinButtonGroup::SetInfo(const std::vector<PanelSkinInfo::SkinInfo>& infos) {
    skinInfos = infos;
    for (size_t i = 0; i < skinButtons.size() && i < skinInfos.size(); ++i) {
        if (skinButtons[i]) skinButtons[i]->SetInfo(skinInfos[i]);
    }
}

void PanelSkinButtonGroup::onButton(int index) {
    // A button beyond the infos, or one pressed before SetInfo, reports nothing.
    if (index < 0 || index >= static_cast<int>(skinInfos.size())) return;
    if (cbButton) cbButton(skinInfos[static_cast<size_t>(index)].skinId);
}

}  // namespace CommonFennelHC::UI
