#pragma once
// What the owner of a chest bonus gives it: the keys per wave, one reward per
// chest (revealed in list order, whichever chest is opened), and callbacks.

#include <functional>
#include <memory>

namespace Engine {
class Texture;
}

namespace CommonFennelHC::UI {

struct PanelChestBonusInfo {
    struct BaseInfo {
        int openCountPerWave = 0;  // keys per wave
    };

    struct ChestInfo {
        ChestInfo() = default;
        ChestInfo(std::shared_ptr<const Engine::Texture> texture, int count, bool rare)
            : rewardTexture(std::move(texture)), count(count), isRare(rare) {}

        std::shared_ptr<const Engine::Texture> rewardTexture;
        int count = 0;
        bool isRare = false;
    };

    struct CallBack {
        std::function<void(int)> cbChestButton;  // the index of the reward revealed
        std::function<void()> cbAdWatch;
        std::function<void()> cbAllDone;
    };
};

}  // namespace CommonFennelHC::UI
