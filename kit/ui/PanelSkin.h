#pragma once
// The paged skin collection: one page per skin type, a title per page, a
// random-unlock button priced per page, an ad button that offers coins, and a
// back button. It only presents and reports; ownership, prices, coins and ads
// belong to the owner, who answers through the callbacks and sets it up again.

#include "kit/ui/CoinEmojiButton.h"
#include "kit/ui/PanelSkinButtonGroup.h"
#include "kit/ui/PanelSkinInfo.h"
#include "kit/ui/SwipePage.h"

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <map>
#include <vector>

namespace Engine {
class UiButton;
class UiText;
}  // namespace Engine

namespace CommonFennelHC::UI {

class PanelSkin : public Engine::Component {
public:
    Engine::Ref<Engine::UiButton> backButton;
    Engine::Ref<Engine::UiText> titleText;
    Engine::Ref<SwipePage> swipePage;
    std::vector<Engine::Ref<PanelSkinButtonGroup>> skinBtnGroupList;  // one per page
    Engine::Ref<CoinEmojiButton> randomUnlockButton;
    Engine::Ref<CoinEmojiButton> adButton;
    std::function<void()> cbBackBtn;
    std::function<bool(int)> canUnlockFunc;
    std::function<void(int)> cbRandomUnlockBtn;
    std::function<void()> cbAdWatch;
    std::function<void(int)> cbSkinBtn;
    PanelSkinInfo::BaseInfo baseInfo;
    int currPageIndex = 0;

    template <class V>
    void Fields(V& v) {
        v("backButton", backButton);
        v("titleText", titleText);
        v("swipePage", swipePage);
        v("skinBtnGroupList", skinBtnGroupList);
        v("randomUnlockButton", randomUnlockButton);
        v("adButton", adButton);
    }

    void Init();
    void Setup(const PanelSkinInfo::BaseInfo& info,
               const std::map<int, std::vector<PanelSkinInfo::SkinInfo>>& skins,
               const PanelSkinInfo::CallBack& callBack);
    void Open() { SetActive(true); }
    void SetActive(bool active);
    void CheckUnlockButton();

private:
    void onUiSwipeEnd(int page);
    void onButtonBack();
    void onButtonRandomUnlock();
    void onButtonAdWatch();
    void onButtonSkin(int skinId);
    void ShowUnlockCost(int page);
};

}  // namespace CommonFennelHC::UI
