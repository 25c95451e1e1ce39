#pragma once
// Records every raise of the game's channels, in order, with its arguments and
// the game time, for the reports of scripted runs. It listens first on every
// channel, so a raise is recorded before the raises its listeners make.

#include "engine/math/Math.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Engine {
struct Collision;
}
namespace CommonFennelHC {
enum class VibrationType : int32_t;
}

namespace Fennel {
class Block2D;
class Car;
class PickupBlock;
enum class BlockState : int32_t;
enum class UIState : int32_t;
}  // namespace Fennel

namespace Fennel::App {

class ChannelRecorder {
public:
    struct Raise {
        double time;  // scaled game seconds since the session began
        std::string channel;
        nlohmann::ordered_json args;
    };

    ChannelRecorder();
    ~ChannelRecorder();
    ChannelRecorder(const ChannelRecorder&) = delete;
    ChannelRecorder& operator=(const ChannelRecorder&) = delete;

    // Listeners added after ours (the systems, made in the first frame, and those
    // added at each level load) would be called before it: this puts ours back in
    // front. Call once per frame.
    void KeepFirst();

    const std::vector<Raise>& Raises() const { return raises_; }
    // The time of the first raise of `channel` at or after `from`, or a negative value.
    double TimeOf(const std::string& channel, double from = 0.0) const;
    size_t Count(const std::string& channel) const;
    nlohmann::ordered_json ToJson() const;

    // The channel handlers (one per channel).
    void LoadSaveData();
    void Save();
    void BootMainScene();
    void OnLevelLoaded();
    void OnGrabBlockInput(Block2D* block, Engine::Vec3 pointer);
    void OnDragBlockInput(Block2D* block, Engine::Vec3 pointer);
    void OnReleaseBlockInput(Block2D* block, Engine::Vec3 pointer);
    void OnStartButtonClicked();
    void OnRetryButtonClicked();
    void OnNextButtonClicked();
    void OnBlockPlaced(Car* car, Block2D* block, Engine::Vec2i cell);
    void OnBlockReturned(Car* car, Block2D* block);
    void OnBlockAdded(Car* car, Block2D* block);
    void OnBlockRemoved(Car* car, Block2D* block);
    void SetBlockState(Block2D* block, BlockState state);
    void SetEnableBlockOutline(Block2D* block, bool enabled, bool green);
    void ReturnBlockToStock(Block2D* block, float duration);
    void DestroyBlock(Car* car, Block2D* block);
    void RaceStart();
    void RaceEnd();
    void OnHitGoalLine(Car* car);
    void OnPickUpBlock(Car* car, PickupBlock* pickup);
    void OnNewBlockAddedToStock(Block2D* block);
    void OnCarHitCrashArea(Car* car, const Engine::Collision& collision);
    void OnCarHitGround(Car* car, const Engine::Collision& collision);
    void SetUI(UIState state);
    void SetTutorialUIActive(bool active);
    void PlaySpawnEffect(Engine::Vec3 position);
    void Vibrate(CommonFennelHC::VibrationType type);

    // The last state SetUI was raised with ("None" before any).
    const std::string& LastUiState() const { return lastUi_; }

private:
    void Add(const char* channel, nlohmann::ordered_json args = nlohmann::ordered_json::array());
    void Subscribe(bool subscribe);

    std::vector<Raise> raises_;
    std::string lastUi_ = "None";
};

// Names for reports: "PlayerCar", "Wheel#3", [x, y, z].
nlohmann::ordered_json CarName(const Car* car);
nlohmann::ordered_json BlockName(const Block2D* block);
nlohmann::ordered_json VecJson(Engine::Vec3 v);

}  // namespace Fennel::App
