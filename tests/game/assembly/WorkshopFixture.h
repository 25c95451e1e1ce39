#pragma once
// The whole game, headless, on one workshop level (tests/game/data/assembly/Workshop.json):
// two canvas variants (thresholds 0.5 and 0.6; the default 720x1280 screen takes
// the second: a 6 x 5 grid with the cell offset (1, 1) and a stock of three columns
// above it), a player's stock of eight blocks that the GUI camera's pointer rays
// reach ("fixed" is not draggable, "spare" and "npcPrize" are pickup targets,
// "starter" starts on the grid), an opponent whose four blocks start on its grid,
// on a layer the pointer does not reach, and three pickups a few units ahead of
// the cars, the last one in the player's lane without a target.

#include "core/Main.h"
#include "core/Player.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "game/assembly/GridUtility.h"
#include "game/assembly/PlayerHand.h"
#include "game/data/AssembleData.h"
#include "game/data/AssemblyGrid.h"
#include "game/data/Block2D.h"
#include "game/data/Canvas3D.h"
#include "game/data/Car.h"
#include "game/data/NPC.h"
#include "game/data/PickupBlock.h"
#include "kit/VibrationType.h"

#include "tests/game/GameFixture.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace Fennel::Test {

// Records what the assembly channels raise, in order.
struct AssemblyEvents {
    std::vector<std::string> calls;
    int vibrations = 0;

    void Added(Car*, Block2D* b) { calls.push_back("added " + b->Object().Name()); }
    void Removed(Car*, Block2D* b) { calls.push_back("removed " + b->Object().Name()); }
    void Returned(Car*, Block2D* b) { calls.push_back("returned " + b->Object().Name()); }
    void Placed(Car*, Block2D* b, Engine::Vec2i i) {
        calls.push_back("placed " + b->Object().Name() + " " + std::to_string(i.x) + "," +
                        std::to_string(i.y));
    }
    void NewInStock(Block2D* b) { calls.push_back("stock " + b->Object().Name()); }
    void Vibrated(CommonFennelHC::VibrationType) { ++vibrations; }
    void Clear() {
        calls.clear();
        vibrations = 0;
    }
};

class WorkshopFixture : public GameFixture {
protected:
    // A saved game past the tutorial: the start button starts the race at once.
    static constexpr const char* kPastTutorial = R"({"LevelNum":1,"NextLevelList":[],"PrevLevelIndex":0})";

    ~WorkshopFixture() override { Unlisten(); }

    void BootWorkshop(const std::string& saved = kPastTutorial) {
        Boot(saved);
        // Before the first frame, when the rules choose the level to load.
        Get<Main>()->LevelPrefabs = {Engine::TemplateRef{"assembly/Workshop"}};
        WaitForLoad();
        ASSERT_NE(nullptr, CurrentLevel());
        ASSERT_EQ(7, CurrentLevel()->ID);
        GameEvent& e = Events();
        e.OnBlockAdded.AddListener<&AssemblyEvents::Added>(&events);
        e.OnBlockRemoved.AddListener<&AssemblyEvents::Removed>(&events);
        e.OnBlockReturned.AddListener<&AssemblyEvents::Returned>(&events);
        e.OnBlockPlaced.AddListener<&AssemblyEvents::Placed>(&events);
        e.OnNewBlockAddedToStock.AddListener<&AssemblyEvents::NewInStock>(&events);
        e.Vibrate.AddListener<&AssemblyEvents::Vibrated>(&events);
        listening = true;
    }
    void Unlisten() {
        if (!listening || !Singleton::Instance()) return;
        GameEvent& e = Events();
        e.OnBlockAdded.RemoveListener<&AssemblyEvents::Added>(&events);
        e.OnBlockRemoved.RemoveListener<&AssemblyEvents::Removed>(&events);
        e.OnBlockReturned.RemoveListener<&AssemblyEvents::Returned>(&events);
        e.OnBlockPlaced.RemoveListener<&AssemblyEvents::Placed>(&events);
        e.OnNewBlockAddedToStock.RemoveListener<&AssemblyEvents::NewInStock>(&events);
        e.Vibrate.RemoveListener<&AssemblyEvents::Vibrated>(&events);
        listening = false;
    }

    Block2D& Block(const std::string& name) {
        for (Block2D* b : Singleton::Entities().GetComponents<Block2D>()) {
            if (b->Object().Name() == name) return *b;
        }
        throw std::logic_error("no block named " + name);
    }
    Car& PlayerCar() { return *Get<Player>()->car; }
    Car& NpcCar() { return *Get<NPC>()->Car; }
    AssembleData& DataOf(Car& car) { return *car.AssembleData; }
    Canvas3D& CurrentCanvas() { return *Get<Canvas3DGroup>()->CurrentCanvas; }
    PickupBlock& Pickup(const std::string& name) {
        for (PickupBlock* p : Singleton::Entities().GetComponents<PickupBlock>()) {
            if (p->Object().Name() == name) return *p;
        }
        throw std::logic_error("no pickup named " + name);
    }

    static bool IsOn(AssembleData& data, const Block2D& block) {
        return std::any_of(data.assembled2d.begin(), data.assembled2d.end(),
                           [&](const auto& b) { return b.Get() == &block; });
    }
    static std::vector<std::string> Names(const AssembleData& data) {
        std::vector<std::string> names;
        for (const auto& b : data.assembled2d) {
            names.push_back(b ? b->Object().Name() : "(gone)");
        }
        return names;
    }
    static int CellsOf(const AssembleData& data, const Block2D& block) {
        return static_cast<int>(std::count(data.Fill.cells.begin(), data.Fill.cells.end(), block.ID));
    }
    static bool StockLook(const Block2D& b) {
        return b.ItemStockObj->ActiveSelf() && !b.GridObj->ActiveSelf();
    }
    static bool GridLook(const Block2D& b) {
        return b.GridObj->ActiveSelf() && !b.ItemStockObj->ActiveSelf();
    }
    static bool NoLook(const Block2D& b) { return !b.GridObj->ActiveSelf() && !b.ItemStockObj->ActiveSelf(); }
    static bool NoOutline(const Block2D& b) {
        return !b.GreenOutline->ActiveSelf() && !b.RedOutline->ActiveSelf();
    }

    // Where a world point shows on the screen, through the GUI camera.
    Engine::Vec2 OnScreen(Engine::Vec3 world) { return PlayerHand::ScreenOf(world); }
    // The middle of a block's first cell, where a finger presses it (the canvas faces the GUI camera).
    Engine::Vec2 Middle(const Block2D& block) {
        const Engine::Transform& t = block.GetTransform();
        float half = GridUtility::Grid().CanvasCellSize * 0.5f;
        return OnScreen(t.Position() + Engine::Vec3(half * t.LossyScale().x, -half * t.LossyScale().y, 0.0f));
    }

    // Script frames count the driver's frames: the next frame is Now().
    uint64_t Now() { return session->Driver().FrameIndex(); }
    // Runs frames up to and including the script's last event.
    void Play(const Engine::ScriptedInput& script) {
        Engine::FrameDriver& driver = session->Driver();
        driver.script = &script;
        Frames(script.LastFrame() + 1 - Now());
        driver.script = nullptr;
    }

    // A finger on the screen: it presses a block where a player would, then moves
    // so that the block's anchor follows world points on the canvas.
    void Press(const Block2D& block) {
        finger = Middle(block);
        grip = finger - OnScreen(block.GetTransform().Position());
        Engine::ScriptedInput s;
        s.Press(Now(), finger);
        Play(s);
    }
    // In `steps` frames, to where the pressed block's anchor would be over `world`.
    void MoveOver(Engine::Vec3 world, int steps = 4) {
        Engine::Vec2 to = OnScreen(world) + grip;
        Engine::ScriptedInput s;
        for (int i = 1; i <= steps; ++i) {
            s.Move(Now() + uint64_t(i - 1), finger + (to - finger) * (float(i) / float(steps)));
        }
        finger = to;
        Play(s);
    }
    void Lift() {
        Engine::ScriptedInput s;
        s.Release(Now(), finger);
        Play(s);
    }
    void DragOnto(const Block2D& block, Engine::Vec3 world) {
        Press(block);
        MoveOver(world);
        Lift();
    }

    AssemblyEvents events;
    bool listening = false;
    Engine::Vec2 finger{0.0f};  // screen pixels
    Engine::Vec2 grip{0.0f};    // from the block's anchor to the finger, on the screen
};

}  // namespace Fennel::Test
