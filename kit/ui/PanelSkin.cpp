/*
 * Presents the skin pages and passes presses on to the owner through stored callbacks. Init wires
 * the pager, buttons and page groups; Setup then fills them with data and may be repeated after
 * each change of state. The current page index ties the parts together: the pager reports it when
 * a glide settles, and the unlock price, the unlock check and the random unlock request use it.
 */
#include "kit/ui/PanelSkin.h"

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "engine/util/Delegate.h"

#include <string>

namespace CommonFennelHC::UI {
namespace {

template <class T>
const T* At(const std::vector<T>& list, int index) {
    // Returns a pointer into the list, or null for a negative or too large index. With three
    // costs, index 2 gives the last one and index 3 gives null. The pointer holds only while the
    // list is left unchanged.
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

void PanelSkin::Init() {
    Engine::Ref<PanelSkin> self(this);
    if (swipePage) {
        // The pager calls this once the strip has come to rest, not when the finger lifts, so
        // title and price change at the end of the glide.
        swipePage->cbFix = [self](int page) {
            if (self) self->onUiSwipeEnd(page);
        };
        swipePage->Init();
    }
    if (backButton) backButton->AddListener(Engine::Delegate<void()>::Bind<&PanelSkin::onButtonBack>(this));
    if (randomUnlockButton && randomUnlockButton->Button()) {
        randomUnlockButton->Button()->AddListener(
            Engine::Delegate<void()>::Bind<&PanelSkin::onButtonRandomUnlock>(this));
    }
    if (adButton && adButton->Button()) {
        adButton->Button()->AddListener(Engine::Delegate<void()>::Bind<&PanelSkin::onButtonAdWatch>(this));
    }
    for (const auto& group : skinBtnGroupList) {
        if (!group) continue;
        // The group has already turned the pressed position into a skin id, so the page number is
        // not needed here.
        group->cbButton = [self](int skinId) {
            if (self) self->onButtonSkin(skinId);
        };
        group->Init();
    }
}

void PanelSkin::Setup(const PanelSkinInfo::BaseInfo& info,
                      const std::map<int, std::vector<PanelSkinInfo::SkinInfo>>& skins,
                      const PanelSkinInfo::CallBack& callBack) {
    baseInfo = info;
    cbBackBtn = callBack.cbBackBtn;
    canUnlockFunc = callBack.canUnlockFunc;
    cbRandomUnlockBtn = callBack.cbRandomUnlockBtn;
    cbAdWatch = callBack.cbAdWatch;
    cbSkinBtn = callBack.cbSkinBtn;

    // Needs the new baseInfo stored above. The page index is kept across calls, so a repeated
    // Setup refreshes the page the user is looking at.
    ShowUnlockCost(currPageIndex);
    if (adButton) {
        if (adButton->Label()) adButton->Label()->SetCountWithPlus(baseInfo.adWatchCoinCount);
        if (adButton->Button()) adButton->Button()->interactable = baseInfo.canAdWatch;
    }
    for (int page = 0; page < baseInfo.skinTypeNum; ++page) {
        auto found = skins.find(page);
        static const std::vector<PanelSkinInfo::SkinInfo> none;
        // A page missing from the map is treated as an empty list. The static vector gives the
        // reference something that outlives the loop pass.
        const std::vector<PanelSkinInfo::SkinInfo>& list = found != skins.end() ? found->second : none;
        // A wrong number of skins is only logged; the list is still handed to the group, which
        // fills as many buttons as it can.
        if (static_cast<int>(list.size()) != baseInfo.skinNumPerPage) {
            Engine::Log::Error("スキン情報数エラー スキンタイプインデックス:" + std::to_string(page) +
                               " スキン情報数:" + std::to_string(list.size()));
        }
        if (const auto* group = At(skinBtnGroupList, page); group && *group) (*group)->SetInfo(list);
    }
    CheckUnlockButton();
}

void PanelSkin::SetActive(bool active) {
    Object().SetActive(active);
}

void PanelSkin::CheckUnlockButton() {
    // Without a canUnlockFunc the button keeps the state it had.
    if (!canUnlockFunc || !randomUnlockButton || !randomUnlockButton->Button()) return;
    randomUnlockButton->Button()->interactable = canUnlockFunc(currPageIndex);
}

void PanelSkin::ShowUnlockCost(int page) {
    const int* cost = At(baseInfo.unlockCosts, page);
    if (cost && randomUnlockButton && randomUnlockButton->Label())
        randomUnlockButton->Label()->SetCountWithBreak(*cost);
}

void PanelSkin::onUiSwipeEnd(int page) {
    currPageIndex = page;
    if (const std::string* title = At(baseInfo.titles, page); title && titleText) titleText->SetText(*title);
    ShowUnlockCost(page);
    CheckUnlockButton();
}

void PanelSkin::onButtonBack() {
    // The panel is hidden before the owner hears of it, so the callback runs with the panel
    // already inactive.
    SetActive(false);
    if (cbBackBtn) cbBackBtn();
}

void PanelSkin::onButtonRandomUnlock() {
    // A press that comes while the strip is being dragged belongs to the swipe and must not spend
    // coins.
    if (swipePage && swipePage->IsDraging()) return;
    if (cbRandomUnlockBtn) cbRandomUnlockBtn(currPageIndex);
}

void PanelSkin::onButtonAdWatch() {
    if (cbAdWatch) cbAdWatch();
}

void PanelSkin::onButtonSkin(int skinId) {
    if (cbSkinBtn) cbSkinBtn(skinId);
}

}  // namespace CommonFennelHC::UI
