#pragma once
// The grid of chests. Rewards are revealed in list order: the n-th chest opened
// shows the n-th reward, whichever chest it is.

#include "kit/ui/PanelChestBonusButton.h"
#include "kit/ui/PanelChestBonusInfo.h"

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <vector>

namespace CommonFennelHC::UI {

class PanelChestBonusButtonGroup : public Engine::Component {
public:
    std::vector<Engine::Ref<PanelChestBonusButton>> buttons;
    std::function<void(int, bool)> cbButton;  // the reward's index and whether it is rare
    std::vector<PanelChestBonusInfo::ChestInfo> infos;
    int pushIndex = 0;  // the next reward to reveal

    template <class V>
    void Fields(V& v) {
        v("buttons", buttons);
    }

    void Init();
    void Setup(const std::vector<PanelChestBonusInfo::ChestInfo>& chestInfos);
    int GetTotalChestCount() const { return static_cast<int>(buttons.size()); }
    void SetInteractableButtons(bool interactable);
    void StartChestAnimRoutine();
    void StopChestAnimRoutine();

private:
    void onButton(int index);
};

}  // namespace CommonFennelHC::UI
