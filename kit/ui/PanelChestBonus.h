#pragma once
// The chest bonus screen: a grid of closed chests opened one per key, a row of
// keys that empties over a wave, an ad offer for a new wave of keys when a wave
// is used up, a done button when every chest is open (or, given fewer rewards
// than chests, when every reward is out), and an optional pop-up for rare
// rewards. It only presents and reports; the owner decides what a
// reward is worth and whether an ad plays, and calls AddKeys after one did.

#include "kit/ui/AdRewardUIUnit.h"
#include "kit/ui/PanelChestBonusButtonGroup.h"
#include "kit/ui/PanelChestBonusInfo.h"
#include "kit/ui/PanelRewardGet.h"
#include "kit/ui/UnlockKeyDisplay.h"

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <vector>

namespace Engine {
class UiButton;
class UiRawImage;
}  // namespace Engine

namespace CommonFennelHC::UI {

class PanelChestBonus : public Engine::Component {
public:
    static constexpr float AdOfferDelay = 0.9f;    // seconds from the last key to the ad offer
    static constexpr float RarePopupDelay = 0.8f;  // seconds from a rare chest to its pop-up

    Engine::Ref<Engine::UiRawImage> rareRewardImage;
    Engine::Ref<PanelChestBonusButtonGroup> chestGroup;
    Engine::Ref<UnlockKeyDisplay> remainKeyDisplay;
    Engine::Ref<AdRewardUIUnit> adRewardUIUnit;
    Engine::Ref<Engine::UiButton> allDoneButton;
    Engine::Ref<PanelRewardGet> panelRewardGet;  // may be empty
    std::function<void(int)> cbChestButton;
    std::function<void()> cbAdWatch, cbDone;
    int openCountPerWave = 0, remainOpenCountPerWave = 0, remainOpenCountTotal = 0;

    template <class V>
    void Fields(V& v) {
        v("rareRewardImage", rareRewardImage);
        v("chestGroup", chestGroup);
        v("remainKeyDisplay", remainKeyDisplay);
        v("adRewardUIUnit", adRewardUIUnit);
        v("allDoneButton", allDoneButton);
    }

    // Wires the chests, the ad offer and the done button, and hides the panel.
    void Init(PanelRewardGet* rewardPopup = nullptr);
    void Setup(const PanelChestBonusInfo::BaseInfo& baseInfo,
               const std::vector<PanelChestBonusInfo::ChestInfo>& chestInfos,
               const PanelChestBonusInfo::CallBack& callBack);
    void Open();
    void Close();
    void StartChestAnimation();
    void StopChestAnimation();
    void SetActive(bool active);
    // A new wave of keys, after the owner's ad has played.
    void AddKeys();

    void onChestButton(int pushIndex, bool isRare);
    void onButtonAdWatch();
    void onButtonDone();

private:
    // Every reward is out: the closed chests stay shut and the done button shows.
    void ShowAllDone();
};

}  // namespace CommonFennelHC::UI
