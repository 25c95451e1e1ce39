#pragma once
// The headless game with the helpers the flow tests share: the two cars, the
// player's stock blocks, block input as the block itself raises it, taps on
// screen elements, and counters of channel raises.

#include "core/Main.h"
#include "core/PlayerBlocksParent.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/ui/UiRect.h"
#include "game/assembly/GridUtility.h"
#include "game/assembly/PlayerHand.h"
#include "game/data/Block2D.h"
#include "game/data/Car.h"
#include "game/data/NPC.h"

#include "tests/game/GameFixture.h"

#include <string>
#include <vector>

namespace Fennel::Test {

// Counts the raises of a channel while it lives.
template <class... Args>
class RaiseCounter {
public:
    explicit RaiseCounter(Communicator<Args...>& channel) : channel_(channel) {
        channel_.template AddListener<&RaiseCounter::Hit>(this);
    }
    ~RaiseCounter() { channel_.template RemoveListener<&RaiseCounter::Hit>(this); }
    RaiseCounter(const RaiseCounter&) = delete;
    RaiseCounter& operator=(const RaiseCounter&) = delete;

    int count = 0;

private:
    void Hit(Args...) { ++count; }
    Communicator<Args...>& channel_;
};

class FlowFixture : public GameFixture {
protected:
    ~FlowFixture() override {
        if (session) session->Driver().script = nullptr;
    }

    // A new run of the game on the given stored record.
    void Reboot(const std::string& saved = "") {
        session.reset();
        Boot(saved);
    }

    Car* PlayerCar() { return Get<Player>()->car.Get(); }
    Car* NpcCar() { return Get<NPC>()->Car.Get(); }
    // The player's stock in level order: Driver, Body, Wheel, Wheel.
    std::vector<Block2D*> Stock() {
        std::vector<Block2D*> blocks;
        for (Engine::Transform* t : Get<PlayerBlocksParent>()->GetTransform().Children()) {
            blocks.push_back(t->Object().GetComponent<Block2D>());
        }
        return blocks;
    }

    // Screen pixel of a world point, seen through the camera the pointer rays use.
    Engine::Vec3 ScreenOf(Engine::Vec3 world) { return Engine::Vec3(PlayerHand::ScreenOf(world), 0.0f); }
    void Grab(Block2D& b) { Events().OnGrabBlockInput.Invoke(&b, ScreenOf(b.GetTransform().Position())); }
    void DragTo(Block2D& b, Engine::Vec2i cell) {
        Events().OnDragBlockInput.Invoke(&b, ScreenOf(GridUtility::IndexToCanvasPos(cell)));
    }
    void DragOffGrid(Block2D& b) { Events().OnDragBlockInput.Invoke(&b, Engine::Vec3(5.0f, 5.0f, 0.0f)); }
    void Release(Block2D& b) {
        Events().OnReleaseBlockInput.Invoke(&b, ScreenOf(b.GetTransform().Position()));
    }
    // Grab, drag over the cell, release: the whole gesture on a stock block.
    void DropOn(Block2D& b, Engine::Vec2i cell) {
        Grab(b);
        DragTo(b, cell);
        Release(b);
    }

    // The shipped game rather than the test data, with `won` levels won (past the
    // tutorial by default), once its level has loaded.
    void BootShipped(int won = 1) {
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_CONTENT_DIR_FOR_TESTS);
        Boot(R"({"LevelNum":)" + std::to_string(won) + R"(,"NextLevelList":[],"PrevLevelIndex":0})");
        WaitForLoad();
    }

    // Presses and releases the pointer on the centre of a UI element, then runs
    // the frames the tap takes.
    void Tap(Engine::UiRect& element) {
        Engine::UiBox box = element.ScreenBox();
        uint64_t now = session->Driver().FrameIndex();
        script.Clear();
        script.Tap(now, box.Centre());
        session->Driver().script = &script;
        Frames(2);
        session->Driver().script = nullptr;
    }

    void PlayerReachesGoal() { Events().OnHitGoalLine.Invoke(PlayerCar()); }
    void NpcReachesGoal() { Events().OnHitGoalLine.Invoke(NpcCar()); }
    bool Shown(const Engine::Ref<Engine::SceneObject>& screen) {
        return screen && screen->IsActiveInHierarchy();
    }

    std::vector<Engine::ProgressionEventRow> AnalyticsRows() { return Engine::ReadProgressionEvents(); }

    Engine::ScriptedInput script;
};

}  // namespace Fennel::Test
