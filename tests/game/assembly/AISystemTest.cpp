/*
 * Checks how an NPC's list of timed commands is replayed as block placements and removals once the
 * race starts. The fixture creates the AISystem in its own world, and a Replayed object listens to
 * the two block events and notes when each came; the tests build an NPC, invoke RaceStart through
 * StartRace, run frames where time matters and compare the notes. Each delay counts from the
 * command before, and a frame lasts a sixtieth of a second at scale 1.
 */
#include "game/assembly/AISystem.h"
#include "game/data/NPC.h"

#include "core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Template.h"

#include "tests/game/TestCar.h"
#include "tests/game/assembly/AssemblyFixture.h"

#include <cmath>

namespace Fennel::Test {
namespace {

using Engine::Vec2i;

// Records the placements and removals the replay raises, with the game time.
struct Replayed {
    struct Entry {
        double time;
        uint64_t frame;
        bool placed;
        Block2D* block;
        Vec2i index;
    };
    // In the order the events came; a removal has the default index, as its event carries none.
    std::vector<Entry> entries;
    void Placed(Car*, Block2D* b, Vec2i i) {
        entries.push_back({Engine::Time::ScaledTime(), Engine::Time::FrameCount(), true, b, i});
    }
    void Returned(Car*, Block2D* b) {
        entries.push_back({Engine::Time::ScaledTime(), Engine::Time::FrameCount(), false, b, {}});
    }
};

class AISystemTest : public AssemblyFixture {
protected:
    AISystemTest() {
        // Registered so that the block templates can name the component.
        Engine::ComponentRegistry::Global().Register<Block2D>("Block2D");
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_ASSEMBLY_TEST_DATA_DIR);
        world.CreateSystem<AISystem>();
        Singleton::Events().OnBlockPlaced.AddListener<&Replayed::Placed>(&replayed);
        Singleton::Events().OnBlockReturned.AddListener<&Replayed::Returned>(&replayed);
    }
    ~AISystemTest() override {
        // The world goes down while replayed still exists; as the member declared later, replayed
        // would otherwise be destroyed first.
        world.DestroyWorld();
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_CONTENT_DIR_FOR_TESTS);
    }

    static Command Add(float time, Vec2i index, bool beforeStart = false) {
        Command c;
        c.time = time;
        c.block.path = "blocks/Plain";
        c.index = index;
        c.InvokeBeforeStart = beforeStart;
        return c;
    }
    // index counts places in the NPC's whole command list, removals included, and has to point at
    // an add to take effect.
    static Command RemoveOf(float time, int32_t index) {
        Command c;
        c.time = time;
        c.Remove = true;
        c.RemoveCommandIndex = index;
        return c;
    }
    NPC& MakeNpc(std::vector<Command> commands) {
        auto& o = Make("npc");
        // The object stays inactive until the commands are in, because blocks marked to come
        // before the start are created on activation: they exist when this returns, without a
        // frame being run.
        o.SetActive(false);
        o.AddComponent<Car>();
        NPC& npc = o.AddComponent<NPC>();
        npc.commands = std::move(commands);
        o.SetActive(true);
        return npc;
    }
    void StartRace() {
        Singleton::Events().RaceStart.Invoke();
        // No frame passes after the event, so this is the game time the replay starts from.
        raceStart = Engine::Time::ScaledTime();
    }

    World world;
    Replayed replayed;
    double raceStart = 0.0;
};

TEST_F(AISystemTest, DelaysAddUpInScaledGameTime) {
    for (float scale : {1.0f, 0.5f}) {
        replayed.entries.clear();
        Engine::Time::SetScale(scale);
        Frames(1);
        NPC& npc = MakeNpc({Add(1.0f, {0, 0}), Add(2.0f, {1, 0}), Add(0.5f, {2, 0})});
        StartRace();
        uint64_t start = Engine::Time::FrameCount();
        Frames(500);
        ASSERT_EQ(3u, replayed.entries.size());
        // Running sums of the delays 1, 2 and 0.5. The last is due after 210 frames at full speed
        // and 420 at half, which the 500 frames cover.
        const double expected[] = {1.0, 3.0, 3.5};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(expected[i], replayed.entries[i].time - raceStart, 1.0 / 60.0 + 1e-6)
                << "scale " << scale;
            EXPECT_EQ(npc.commands[i].blockInstance.Get(), replayed.entries[i].block);
        }
        // At half speed the same game time takes twice the frames.
        EXPECT_NEAR(3.5 / scale * 60.0, double(replayed.entries[2].frame - start), 1.0);
        // Removes this NPC so that the next pass replays its own script alone.
        Engine::Destroy(npc.Object());
        Frames(1);
    }
    Engine::Time::SetScale(1.0f);
}

TEST_F(AISystemTest, BlocksBeforeTheStartAreMarkedAndSkippedByTheReplay) {
    NPC& npc = MakeNpc({Add(5.0f, {2, 3}, true), Add(1.0f, {1, 1}, true)});
    for (const Command& c : npc.commands) {
        ASSERT_TRUE(c.blockInstance);
        EXPECT_TRUE(c.blockInstance->InitOnGrid);
        EXPECT_TRUE(c.blockInstance->isNpc);
        EXPECT_EQ(c.index, c.blockInstance->InitialIndex);
        EXPECT_EQ(npc.blockRoot ? npc.blockRoot.Get() : &npc.GetTransform(),
                  c.blockInstance->GetTransform().Parent());
    }
    EXPECT_EQ(2u, Singleton::Entities().Count<Block2D>()) << "the instances register themselves";
    StartRace();
    // Both adds are already on the grid, so their delays of 5 and 1 seconds are not waited for.
    EXPECT_EQ(0u, scene.Routines().Count()) << "the replay ends at once";
    EXPECT_TRUE(replayed.entries.empty());
}

TEST_F(AISystemTest, PlacementsTakeTheCanvasOffsetAndRemovalsTheirAddsInstance) {
    auto& groupObject = Make("group");
    auto& canvas = groupObject.AddComponent<Canvas3D>();
    canvas.InitIndexOffset = {1, 0};
    groupObject.AddComponent<Canvas3DGroup>().CurrentCanvas = &canvas;

    NPC& npc = MakeNpc({Add(0.0f, {0, 0}, true), Add(0.5f, {2, 3}), RemoveOf(0.5f, 0)});
    StartRace();
    Frames(70);
    ASSERT_EQ(2u, replayed.entries.size());
    EXPECT_TRUE(replayed.entries[0].placed);
    // (2, 3) plus the canvas offset (1, 0).
    EXPECT_EQ(Vec2i(3, 3), replayed.entries[0].index);
    EXPECT_FALSE(replayed.entries[1].placed);
    EXPECT_EQ(npc.commands[0].blockInstance.Get(), replayed.entries[1].block)
        << "a block that started on the grid";
}

TEST_F(AISystemTest, RemovalsNamingNoAddAreSkippedWithAWarning) {
    // 7 is past the end of the four commands, 0 is itself a removal and -1 is negative. Four
    // delays of 0.1 need about 24 frames, well within the 60.
    MakeNpc({RemoveOf(0.1f, 7), RemoveOf(0.1f, 0), RemoveOf(0.1f, -1), Add(0.1f, {0, 0})});
    StartRace();
    Frames(60);
    ASSERT_EQ(1u, replayed.entries.size());
    EXPECT_TRUE(replayed.entries[0].placed) << "the script goes on after a bad removal";
    EXPECT_EQ(3u, log.Count(Engine::LogLevel::Warning, "which is not an add of this script"));
}

}  // namespace
}  // namespace Fennel::Test
