#pragma once
// The game's 29 event channels, in catalogue order. Systems and scene components
// never call one another: they raise and listen to these. The listeners of a
// channel run in reverse order of subscription, and systems subscribe in their
// constructors in the start-up order, so the order on every channel is fixed.

#include "core/Communicator.h"
#include "engine/math/Math.h"

#include <cstdint>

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

using Engine::Vec2i;
using Engine::Vec3;

struct GameEvent {
    Communicator<> LoadSaveData;
    Communicator<> Save;
    Communicator<> BootMainScene;
    Communicator<> OnLevelLoaded;
    // block, pointer position in screen pixels (z = 0)
    Communicator<Block2D*, Vec3> OnGrabBlockInput;
    Communicator<Block2D*, Vec3> OnDragBlockInput;
    Communicator<Block2D*, Vec3> OnReleaseBlockInput;
    Communicator<> OnStartButtonClicked;
    Communicator<> OnRetryButtonClicked;
    Communicator<> OnNextButtonClicked;
    // car, block, target cell
    Communicator<Car*, Block2D*, Vec2i> OnBlockPlaced;
    Communicator<Car*, Block2D*> OnBlockReturned;
    Communicator<Car*, Block2D*> OnBlockAdded;
    Communicator<Car*, Block2D*> OnBlockRemoved;
    Communicator<Block2D*, BlockState> SetBlockState;
    // block, enabled, green
    Communicator<Block2D*, bool, bool> SetEnableBlockOutline;
    // block, duration in seconds
    Communicator<Block2D*, float> ReturnBlockToStock;
    Communicator<Car*, Block2D*> DestroyBlock;
    Communicator<> RaceStart;
    Communicator<> RaceEnd;
    Communicator<Car*> OnHitGoalLine;
    Communicator<Car*, PickupBlock*> OnPickUpBlock;
    Communicator<Block2D*> OnNewBlockAddedToStock;
    Communicator<Car*, const Engine::Collision&> OnCarHitCrashArea;
    Communicator<Car*, const Engine::Collision&> OnCarHitGround;
    Communicator<UIState> SetUI;
    Communicator<bool> SetTutorialUIActive;
    // world position
    Communicator<Vec3> PlaySpawnEffect;
    Communicator<CommonFennelHC::VibrationType> Vibrate;

    // Every channel with its name, in catalogue order: visit("LoadSaveData",
    // LoadSaveData), ... The one list tools walk (a recorder, a listing), so a
    // new channel is one line here and one above.
    template <class Visit>
    void ForEachChannel(Visit&& visit) {
        visit("LoadSaveData", LoadSaveData);
        visit("Save", Save);
        visit("BootMainScene", BootMainScene);
        visit("OnLevelLoaded", OnLevelLoaded);
        visit("OnGrabBlockInput", OnGrabBlockInput);
        visit("OnDragBlockInput", OnDragBlockInput);
        visit("OnReleaseBlockInput", OnReleaseBlockInput);
        visit("OnStartButtonClicked", OnStartButtonClicked);
        visit("OnRetryButtonClicked", OnRetryButtonClicked);
        visit("OnNextButtonClicked", OnNextButtonClicked);
        visit("OnBlockPlaced", OnBlockPlaced);
        visit("OnBlockReturned", OnBlockReturned);
        visit("OnBlockAdded", OnBlockAdded);
        visit("OnBlockRemoved", OnBlockRemoved);
        visit("SetBlockState", SetBlockState);
        visit("SetEnableBlockOutline", SetEnableBlockOutline);
        visit("ReturnBlockToStock", ReturnBlockToStock);
        visit("DestroyBlock", DestroyBlock);
        visit("RaceStart", RaceStart);
        visit("RaceEnd", RaceEnd);
        visit("OnHitGoalLine", OnHitGoalLine);
        visit("OnPickUpBlock", OnPickUpBlock);
        visit("OnNewBlockAddedToStock", OnNewBlockAddedToStock);
        visit("OnCarHitCrashArea", OnCarHitCrashArea);
        visit("OnCarHitGround", OnCarHitGround);
        visit("SetUI", SetUI);
        visit("SetTutorialUIActive", SetTutorialUIActive);
        visit("PlaySpawnEffect", PlaySpawnEffect);
        visit("Vibrate", Vibrate);
    }
};

}  // namespace Fennel
