/*
 * Plays the owner of a skin panel with state kept in memory: owned skins, equipped skin, coins and
 * the stage of the last ad. At start it initialises the panel, fills it and opens it. Each panel
 * callback that changes this state ends in SetupPanel, which rebuilds the data from scratch, so
 * the panel has no separate copy to keep in step.
 */
#include "kit/ui/PanelSkinTestManager.h"

#include "kit/Random.h"

#include "engine/log/Log.h"
#include "engine/render/Texture.h"

#include <algorithm>

namespace CommonFennelHC::UI::Test {
namespace {

const std::vector<std::string> kTitles{"Normal", "Epic", "Legend"};
const std::vector<int> kCosts{100, 200, 300};

int PageOf(int skinId) {
    // Ids start at 1, hence the subtraction: 1 to 6 give page 0, 7 to 12 page 1 and 13 to 18 page
    // 2.
    return (skinId - 1) / PanelSkinTestManager::SkinsPerPage;
}

}  // namespace

int PanelSkinTestManager::CostOf(int page) {
    return page >= 0 && page < PageCount ? kCosts[static_cast<size_t>(page)] : 0;
}

bool PanelSkinTestManager::Owns(int skinId) const {
    return std::find(havingSkinIds.begin(), havingSkinIds.end(), skinId) != havingSkinIds.end();
}

int PanelSkinTestManager::OwnedOnPage(int page) const {
    return static_cast<int>(std::count_if(havingSkinIds.begin(), havingSkinIds.end(),
                                          [page](int id) { return PageOf(id) == page; }));
}

bool PanelSkinTestManager::CanUnlock(int page) const {
    // At least one skin of the page must still be locked, so five owned passes and six does not.
    // Coins equal to the cost are enough.
    return OwnedOnPage(page) <= SkinsPerPage - 1 && currCoinCount >= CostOf(page);
}

void PanelSkinTestManager::OnStart() {
    // Skin 1 is owned and equipped from the start, so page 0 begins with five skins left to
    // unlock.
    havingSkinIds = {1};
    currSkinId = 1;
    if (!panelSkin) return;
    panelSkin->Init();
    SetupPanel();
    panelSkin->Open();
}

std::shared_ptr<const Engine::Texture> PanelSkinTestManager::TextureOf(int skinId) const {
    if (!skinTextures.empty()) {
        // The list repeats when it is shorter than the skins: with four entries, skin 5 uses index
        // 4 % 4 = 0, the same picture as skin 1.
        return Engine::Texture::Load(skinTextures[static_cast<size_t>(skinId - 1) % skinTextures.size()]);
    }
    return skinTexture.empty() ? nullptr : Engine::Texture::Load(skinTexture);
}

void PanelSkinTestManager::SetupPanel() {
    if (!panelSkin) return;
    PanelSkinInfo::BaseInfo base;
    base.titles = kTitles;
    base.unlockCosts = kCosts;
    base.adWatchCoinCount = AdWatchCoins;
    // The ad is on offer until it has been watched in this stage. The defaults 1 and 0 differ, so
    // it is available at first.
    base.canAdWatch = playerStageNum != playerStageNumAdWatch;
    base.skinTypeNum = PageCount;
    base.skinNumPerPage = SkinsPerPage;

    std::map<int, std::vector<PanelSkinInfo::SkinInfo>> skins;
    for (int id = 1; id <= PageCount * SkinsPerPage; ++id) {
        // Ids rise through the loop, so each page's list is in id order and holds SkinsPerPage
        // entries, as the panel expects.
        skins[PageOf(id)].emplace_back(id, TextureOf(id), id == currSkinId, Owns(id));
    }

    Engine::Ref<PanelSkinTestManager> self(this);
    PanelSkinInfo::CallBack cb;
    cb.cbBackBtn = [self] {
        if (self) self->OnBack();
    };
    cb.canUnlockFunc = [self](int page) { return self && self->CanUnlock(page); };
    cb.cbRandomUnlockBtn = [self](int page) {
        if (self) self->OnRandomUnlock(page);
    };
    cb.cbAdWatch = [self] {
        if (self) self->OnAdWatch();
    };
    cb.cbSkinBtn = [self](int skinId) {
        if (self) self->OnSkin(skinId);
    };
    panelSkin->Setup(base, skins, cb);
}

void PanelSkinTestManager::OnRandomUnlock(int page) {
    // Checked again here, so the cost taken below cannot push the purse under zero.
    if (!CanUnlock(page)) return;
    std::vector<int> locked;
    for (int i = 0; i < SkinsPerPage; ++i) {
        // The reverse of PageOf: page 1 gives ids 7 (i = 0) to 12 (i = 5).
        const int id = page * SkinsPerPage + i + 1;
        if (!Owns(id)) locked.push_back(id);
    }
    if (locked.empty()) return;
    havingSkinIds.push_back(locked[static_cast<size_t>(Random::GetInt(0, static_cast<int>(locked.size())))]);
    // The new skin is owned but not equipped. Unlocking on page 1 with 1000 coins leaves 800.
    currCoinCount -= CostOf(page);
    SetupPanel();
}

void PanelSkinTestManager::OnAdWatch() {
    Engine::Log::Info("広告再生処理を開始する");
    currCoinCount += AdWatchCoins;
    // Marks the stage as used, which turns canAdWatch off in the SetupPanel that follows.
    playerStageNumAdWatch = playerStageNum;
    SetupPanel();
}

void PanelSkinTestManager::OnSkin(int skinId) {
    Engine::Log::Info("装着スキン変更 skinId:" + std::to_string(skinId));
    currSkinId = skinId;
    SetupPanel();
}

void PanelSkinTestManager::OnBack() {
    Engine::Log::Info("戻るボタン押下");
}

}  // namespace CommonFennelHC::UI::Test
