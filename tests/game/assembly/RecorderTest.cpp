/*
 * Checks that placing and removing blocks on the player's car during a race is written into the
 * target NPC's command list. The tests raise RaceStart, then the add and remove events, and read
 * npc->commands up to recorder->NextIndex. World updates advance the recorder's timer, so a frame
 * step has to be set before time can pass. A command holds the delay since the one before it, and
 * either a template and a cell or the index of the add it undoes.
 */
#include "game/assembly/NpcCommandRecordSystem.h"
#include "game/assembly/NpcCommandRecorder.h"
#include "game/data/NPC.h"

#include "core/Player.h"
#include "core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"

#include "tests/game/TestCar.h"
#include "tests/game/assembly/AssemblyFixture.h"

namespace Fennel::Test {
namespace {

using Engine::Vec2i;

class RecorderTest : public AssemblyFixture {
protected:
    // The block templates need Block2D registered under its name and the content root pointing at
    // the test data before Instance can load them.
    RecorderTest() {
        Engine::ComponentRegistry::Global().Register<Block2D>("Block2D");
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_ASSEMBLY_TEST_DATA_DIR);
        auto& playerObject = Make("player");
        playerCar = &playerObject.AddComponent<Car>();
        playerObject.AddComponent<Player>();
        npcCar = &Make("npcCar").AddComponent<Car>();
        npc = &Make("npc").AddComponent<NPC>();
        recorder = &Make("recorder").AddComponent<NpcCommandRecorder>();
        recorder->TargetNpc = npc;
        recorder->BlockPrefabs = {{"blocks/Plain"}, {"blocks/Wheel"}};
        world.CreateSystem<NpcCommandRecordSystem>();
    }
    // The template library is global, so its content root is put back for whatever runs next.
    ~RecorderTest() override {
        world.DestroyWorld();
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_CONTENT_DIR_FOR_TESTS);
    }

    // The block is only stood at the cell and not entered on a car; the recorder takes the cell
    // from its position.
    Block2D& Instance(const char* path, Vec2i at) {
        Block2D* b = Engine::Instantiate(Engine::TemplateRef{path})->GetComponent<Block2D>();
        b->GetTransform().SetPosition(GridUtility::IndexToCanvasPos(at));
        return *b;
    }
    void Added(Block2D& b, Car* car = nullptr) {
        Singleton::Events().OnBlockAdded.Invoke(car ? car : playerCar, &b);
    }
    void Removed(Block2D& b) { Singleton::Events().OnBlockRemoved.Invoke(playerCar, &b); }
    // Rounds to whole frames of 1/60 s: 1.5 s runs 90 updates. It counts as that time only if
    // BeginFrame has set the step.
    void Seconds(float s) {
        for (int i = 0; i < int(s * 60 + 0.5f); ++i)
            world.UpdateWorld();
    }

    World world;
    Car* playerCar = nullptr;
    Car* npcCar = nullptr;
    NPC* npc = nullptr;
    NpcCommandRecorder* recorder = nullptr;
};

TEST_F(RecorderTest, RecordsDelaysCellsTemplatesAndRemovals) {
    Engine::Time::Clock().BeginFrame(1.0 / 60.0);  // a frame step for UpdateWorld to hand out
    recorder->IsStarted = true;
    Singleton::Events().RaceStart.Invoke();
    // The list gets 30 entries up front; NextIndex, not the size, tells how many are recorded.
    ASSERT_EQ(30u, npc->commands.size());
    Block2D& wheel = Instance("blocks/Wheel", {2, 3});
    Block2D& plain = Instance("blocks/Plain", {3, 3});
    Seconds(1.5f);
    Added(wheel);
    // Were this one recorded, the next delay would count from here and NextIndex would end at 4.
    Added(plain, npcCar);  // the opponent's placements are not recorded
    Seconds(0.5f);
    Added(plain);
    Removed(wheel);

    ASSERT_EQ(3, recorder->NextIndex);
    const Command& a = npc->commands[0];
    EXPECT_NEAR(1.5f, a.time, 1e-4f);
    EXPECT_EQ("blocks/Wheel", a.block.path);
    EXPECT_EQ(Vec2i(2, 3), a.index);
    EXPECT_FALSE(a.InvokeBeforeStart);
    EXPECT_NEAR(0.5f, npc->commands[1].time, 1e-4f);
    EXPECT_EQ("blocks/Plain", npc->commands[1].block.path);
    const Command& r = npc->commands[2];
    EXPECT_TRUE(r.Remove);
    EXPECT_EQ(0, r.RemoveCommandIndex) << "the wheel's add";
    EXPECT_TRUE(r.block.Empty());
    // The removal came in the same frame as the add before it, so no time lies between them.
    EXPECT_EQ(0.0f, r.time);
}

// IsStarted stays false here, and RaceStart alone does not set it. Two seconds of updates add no
// delay, and the command is marked to run before the start.
TEST_F(RecorderTest, BeforeTheStartTheTimerStandsStill) {
    Engine::Time::Clock().BeginFrame(1.0 / 60.0);
    Singleton::Events().RaceStart.Invoke();
    Block2D& b = Instance("blocks/Plain", {0, 0});
    Seconds(2.0f);
    Added(b);
    EXPECT_EQ(0.0f, npc->commands[0].time);
    EXPECT_TRUE(npc->commands[0].InvokeBeforeStart);
}

TEST_F(RecorderTest, AnUnknownBlockIsRecordedWithoutATemplate) {
    Singleton::Events().RaceStart.Invoke();
    // Built by the fixture instead of from a listed template, so there is no path to match. The
    // command still takes its place in the list.
    Block2D& stranger = MakeBlock({{0, 0}});
    Added(stranger);
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "Prefab not found!"));
    EXPECT_TRUE(npc->commands[0].block.Empty());
    EXPECT_EQ(1, recorder->NextIndex);
}

// Adds take the even indices and removals the odd ones. The same block is added 40 times, and each
// removal must point at the latest add: command 79 at 78, not at 0.
TEST_F(RecorderTest, TheScriptGrowsPastThirtyCommands) {
    Singleton::Events().RaceStart.Invoke();
    Block2D& b = Instance("blocks/Plain", {1, 1});
    for (int i = 0; i < 40; ++i) {
        Added(b);
        Removed(b);
    }
    EXPECT_EQ(80, recorder->NextIndex);
    ASSERT_EQ(80u, npc->commands.size());
    EXPECT_EQ(78, npc->commands[79].RemoveCommandIndex);
}

TEST_F(RecorderTest, ARemovalWithoutARecordedAddRecordsNothing) {
    Singleton::Events().RaceStart.Invoke();
    Removed(Instance("blocks/Plain", {1, 1}));
    // No command slot is used up, so the indices that later removals refer to stay right.
    EXPECT_EQ(0, recorder->NextIndex);
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Warning, "without a recorded add"));
}

}  // namespace
}  // namespace Fennel::Test
