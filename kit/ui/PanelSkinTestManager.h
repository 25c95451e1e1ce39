#pragma once
// A sample owner of a PanelSkin: eighteen skins on three pages of six, a coin
// purse, random unlocks priced per page and coins for an ad once per stage.
// It keeps all state itself and sets the panel up again after every change.

#include "kit/ui/PanelSkin.h"

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Texture;
}

namespace CommonFennelHC::UI::Test {

class PanelSkinTestManager : public Engine::Component {
public:
    static constexpr int PageCount = 3;
    static constexpr int SkinsPerPage = 6;
    static constexpr int AdWatchCoins = 50;

    struct SkinParam {
        int id = 0;
        int type = 0;  // the page
    };

    std::string skinTexture;                // resource path: the picture of every skin
    std::vector<std::string> skinTextures;  // when given, skin n shows entry (n - 1) mod size instead
    Engine::Ref<PanelSkin> panelSkin;
    int playerStageNum = 1;
    int playerStageNumAdWatch = 0;
    int currSkinId = 0;
    std::vector<int> havingSkinIds;
    int currCoinCount = 1000;

    template <class V>
    void Fields(V& v) {
        v("skinTexture", skinTexture);
        v("skinTextures", skinTextures);
        v("panelSkin", panelSkin);
        v("playerStageNum", playerStageNum);
        v("currCoinCount", currCoinCount);
    }

    bool Owns(int skinId) const;
    int OwnedOnPage(int page) const;
    bool CanUnlock(int page) const;
    static int CostOf(int page);

protected:
    void OnStart() override;

private:
    void SetupPanel();
    std::shared_ptr<const Engine::Texture> TextureOf(int skinId) const;
    void OnRandomUnlock(int page);
    void OnAdWatch();
    void OnSkin(int skinId);
    void OnBack();
};

}  // namespace CommonFennelHC::UI::Test
