#pragma once
// What the owner of a skin collection gives it: the pages, the skins on them
// and the callbacks through which it answers presses.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Texture;
}

namespace CommonFennelHC::UI {

struct PanelSkinInfo {
    struct BaseInfo {
        std::vector<std::string> titles;  // one per page
        std::vector<int> unlockCosts;     // coins, one per page
        int adWatchCoinCount = 0;
        bool canAdWatch = false;
        int skinTypeNum = 0;  // pages
        int skinNumPerPage = 0;
    };

    struct SkinInfo {
        SkinInfo() = default;
        SkinInfo(int id, std::shared_ptr<const Engine::Texture> texture, bool equip, bool unlock)
            : skinId(id), skinTexture(std::move(texture)), isEquip(equip), isUnlock(unlock) {}

        int skinId = 0;
        std::shared_ptr<const Engine::Texture> skinTexture;
        bool isEquip = false;
        bool isUnlock = false;
    };

    struct CallBack {
        std::function<void()> cbBackBtn;
        std::function<bool(int)> canUnlockFunc;      // page index -> can a random skin be unlocked
        std::function<void(int)> cbRandomUnlockBtn;  // page index
        std::function<void()> cbAdWatch;
        std::function<void(int)> cbSkinBtn;  // skin id
    };
};

}  // namespace CommonFennelHC::UI
