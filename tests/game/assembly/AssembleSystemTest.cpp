/*
 * Raises placement, return, destroy and race-end events in a booted workshop and checks what they
 * leave on a car: the ordered block list, the occupancy grid and the 3D part of each block. One
 * helper raises a placement; another checks a block's list entry, cell and part together, so a
 * mismatch between the three shows up. Each case boots the workshop before anything else, because
 * cars, blocks and canvas are looked up in it. Cases that compare recorded calls exactly clear
 * them after their own setup placements.
 */
#include "game/assembly/AssembleSystem.h"

#include "core/World.h"
#include "engine/render/ParticleEffect.h"
#include "game/vehicle/CarCrashSystem.h"

#include "tests/game/assembly/WorkshopFixture.h"

namespace Fennel::Test {
namespace {

using Engine::Vec2i;
using Engine::Vec3;

// Placements are raised on the channels as the drag system and the opponent's
// replay raise them; the workshop's canvas adds (1, 1) to authored cells.
class AssembleSystemTest : public WorkshopFixture {
protected:
    // The index is a grid cell as (column, row) with the canvas offset already added. Nothing is
    // returned, so a refused placement shows only in the car's state, the recorded calls or the
    // log.
    void Place(Car& car, const std::string& block, Vec2i index) {
        Events().OnBlockPlaced.Invoke(&car, &Block(block), index);
    }
    static bool Near(Vec3 a, Vec3 b) { return glm::distance(a, b) <= 1e-5f; }
    // The index is (column, row) but the occupancy grid is read as (row, column): {3, 2} is looked
    // up as At(2, 3). Only that one cell is checked, so stale cells elsewhere need CellsOf as
    // well.
    static void ExpectOnAt(AssembleData& car, Block2D& block, Vec2i index) {
        EXPECT_TRUE(IsOn(car, block)) << block.Object().Name();
        EXPECT_EQ(block.ID, car.Fill.At(index.y, index.x)) << block.Object().Name();
        Engine::Transform& part = block.Block3DInstance->GetTransform();
        EXPECT_TRUE(part.Object().ActiveSelf()) << block.Object().Name();
        EXPECT_EQ(car.WorldPivot.Get(), part.Parent()) << block.Object().Name();
        EXPECT_TRUE(Near(GridUtility::IndexToWorldPos(*car.WorldPivot, index), part.Position()))
            << block.Object().Name();
    }
};

TEST_F(AssembleSystemTest, EveryBlockOfTheLevelIsNumberedAndEveryDraggableOneGetsAHiddenPart) {
    BootWorkshop();
    // Numbering starts at 1 because 0 in the occupancy grid means an empty cell.
    int32_t expected = 1;
    for (Block2D* b : Singleton::Entities().GetComponents<Block2D>()) {
        SCOPED_TRACE(b->Object().Name());
        // The count advances before the draggable check below, so a fixed block uses up a number
        // too.
        EXPECT_EQ(expected++, b->ID) << "registry order, no gaps";
        if (!b->IsDraggable) {
            EXPECT_FALSE(b->Block3DInstance);
            continue;
        }
        ASSERT_TRUE(b->Block3DInstance);
        bool placed = IsOn(DataOf(PlayerCar()), *b) || IsOn(DataOf(NpcCar()), *b);
        EXPECT_EQ(placed, b->Block3DInstance->ActiveSelf());
        // A placed part hangs under its car's pivot instead, so the level is the expected parent
        // only for the others.
        if (!placed) {
            EXPECT_EQ(&CurrentLevel()->GetTransform(), b->Block3DInstance->GetTransform().Parent());
        }
    }
    // The counter ends one past the last ID: 4 + 8 = 12 blocks leave it at 13.
    EXPECT_EQ(13, expected)
        << "four opponent blocks and eight of the player's, the fixed one and targets included";
    EXPECT_EQ(9, Block("fixed").ID);
}

TEST_F(AssembleSystemTest, BlocksThatStartOnTheGridArePlacedOnTheirCarsAtTheOffsetCell) {
    BootWorkshop();
    AssembleData& npc = DataOf(NpcCar());
    EXPECT_EQ((std::vector<std::string>{"NpcDriver", "NpcBody", "NpcWheel", "NpcWheel"}), Names(npc));
    for (AssembleData* car : {&npc, &DataOf(PlayerCar())}) {
        EXPECT_EQ(5, car->Fill.rows);
        EXPECT_EQ(6, car->Fill.cols);
    }
    // Authored (1, 1), (2, 1), (1, 2), (2, 2).
    ExpectOnAt(npc, Block("NpcDriver"), {2, 2});
    ExpectOnAt(npc, Block("NpcBody"), {3, 2});
    // Both wheels share one name, so they are told apart by their place in the list. Authored (1,
    // 2) plus (1, 1) gives (2, 3).
    ExpectOnAt(npc, *npc.assembled2d[2], {2, 3});
    ExpectOnAt(npc, *npc.assembled2d[3], {3, 3});
    ExpectOnAt(DataOf(PlayerCar()), Block("starter"), {3, 2});
    EXPECT_EQ((std::vector<std::string>{"starter"}), Names(DataOf(PlayerCar())));
}

TEST_F(AssembleSystemTest, APartPlacedAtTheCanvasOffsetSitsOnTheWorldPivot) {
    BootWorkshop();
    // The offset is taken off again on the way to the world: (1, 1) less (1, 1) leaves no distance
    // from the pivot.
    Place(PlayerCar(), "body", CurrentCanvas().InitIndexOffset);
    Engine::Transform& part = Block("body").Block3DInstance->GetTransform();
    EXPECT_EQ(Vec3(0.0f), part.LocalPosition());
    EXPECT_EQ(DataOf(PlayerCar()).WorldPivot->Position(), part.Position());
    EXPECT_EQ(Engine::IdentityQuat(), part.LocalRotation());
}

TEST_F(AssembleSystemTest, PlacingABlockAgainMovesItToItsNewCellsAndTheEndOfTheList) {
    BootWorkshop();
    AssembleData& car = DataOf(PlayerCar());
    Place(PlayerCar(), "body", {4, 2});
    Place(PlayerCar(), "driver", {2, 2});
    events.Clear();
    Place(PlayerCar(), "body", {4, 3});
    EXPECT_EQ((std::vector<std::string>{"placed body 4,3", "added body"}), events.calls) << "no removal";
    EXPECT_EQ((std::vector<std::string>{"starter", "driver", "body"}), Names(car));
    // The old cell (4, 2), read as row 2, column 4, has to be emptied by the move.
    EXPECT_EQ(0, car.Fill.At(2, 4));
    EXPECT_EQ(1, CellsOf(car, Block("body")));
    ExpectOnAt(car, Block("body"), {4, 3});
}

TEST_F(AssembleSystemTest, ReturningABlockThatIsNotOnTheCarRaisesNothing) {
    BootWorkshop();
    AssembleData& npc = DataOf(NpcCar());
    // A copy, so the comparison below sees any cell changed by the returns.
    const std::vector<int32_t> npcCells = npc.Fill.cells;
    Events().OnBlockReturned.Invoke(&PlayerCar(), &Block("body"));
    // The block is on a car, but not on the one the event names; the opponent must keep it.
    Events().OnBlockReturned.Invoke(&PlayerCar(), &Block("NpcDriver"));  // on the other car
    EXPECT_EQ((std::vector<std::string>{"returned body", "returned NpcDriver"}), events.calls);
    EXPECT_EQ(4u, npc.assembled2d.size());
    EXPECT_EQ(npcCells, npc.Fill.cells);
    EXPECT_TRUE(Block("NpcDriver").Block3DInstance->ActiveSelf());

    Events().OnBlockReturned.Invoke(&PlayerCar(), &Block("starter"));
    EXPECT_EQ("removed starter", events.calls.back());
    EXPECT_FALSE(Block("starter").Block3DInstance->ActiveSelf());
}

TEST_F(AssembleSystemTest, APlacementWhoseFootprintLeavesTheGridLeavesTheBlockWhereItWas) {
    BootWorkshop();
    AssembleData& car = DataOf(PlayerCar());
    Place(PlayerCar(), "body", {4, 2});
    events.Clear();
    // With 6 columns and 5 rows the valid cells run from (0, 0) to (5, 4): the first is one column
    // too far, the second one row too low, the third outside both ways.
    for (Vec2i outside : {Vec2i(6, 2), Vec2i(4, -1), Vec2i(9, 9)}) {
        Place(PlayerCar(), "body", outside);
        EXPECT_EQ("placed body " + std::to_string(outside.x) + "," + std::to_string(outside.y),
                  events.calls.back())
            << "and nothing added or removed";
        ExpectOnAt(car, Block("body"), {4, 2});
        EXPECT_EQ((std::vector<std::string>{"starter", "body"}), Names(car));
    }
    EXPECT_EQ(3u, events.calls.size());
    EXPECT_EQ(3u, log.Count(Engine::LogLevel::Error, "stick out of the grid"));
}

TEST_F(AssembleSystemTest, TheFirstPlacementAfterAWreckHidesTheThrownOffParts) {
    BootWorkshop();
    AssembleData& car = DataOf(PlayerCar());
    Place(PlayerCar(), "driver", {2, 2});
    Place(PlayerCar(), "wheel1", {2, 3});
    Place(PlayerCar(), "wheel2", {3, 3});
    World::Active()->GetOrCreateSystem<CarCrashSystem>().CarWreck(PlayerCar());
    // The starter plus the three blocks placed above.
    ASSERT_EQ(4u, car.CrashedBlocks.size());
    ASSERT_TRUE(car.assembled2d.empty());
    std::vector<Block2D*> debris;
    // Collected now because the next placement empties CrashedBlocks, and the parts still have to
    // be checked after that.
    for (const auto& b : car.CrashedBlocks) {
        debris.push_back(b.Get());
        EXPECT_TRUE(b->Block3DInstance->ActiveSelf()) << "loose debris until the car is rebuilt";
    }
    Frames(10);

    // The starter held this cell before the wreck.
    Place(PlayerCar(), "body", {3, 2});
    EXPECT_TRUE(car.CrashedBlocks.empty());
    for (Block2D* b : debris) {
        EXPECT_FALSE(b->Block3DInstance->ActiveSelf()) << b->Object().Name();
    }
    ExpectOnAt(car, Block("body"), {3, 2});
}

TEST_F(AssembleSystemTest, ADestroyedBlocksExplosionTravelsWithTheCarUntilTheRaceEnds) {
    BootWorkshop();
    Engine::ParticleEffect& boom = *Get<Main>()->BlockDestroyExplosionParticle;
    Block2D& body = Block("body");
    Place(PlayerCar(), "body", {4, 2});
    // Taken before the block is destroyed, as the place where the explosion has to appear.
    const Vec3 partAt = body.Block3DInstance->GetTransform().Position();
    events.Clear();

    Events().DestroyBlock.Invoke(&PlayerCar(), &body);
    EXPECT_TRUE(events.calls.empty()) << "no removal is raised";
    EXPECT_FALSE(IsOn(DataOf(PlayerCar()), body));
    EXPECT_EQ(0, CellsOf(DataOf(PlayerCar()), body));
    EXPECT_FALSE(body.Object().ActiveSelf()) << "the 2D part is gone for the level";
    EXPECT_FALSE(body.Block3DInstance->ActiveSelf());
    EXPECT_EQ(&PlayerCar().GetTransform(), boom.GetTransform().Parent());
    EXPECT_TRUE(Near(partAt, boom.GetTransform().Position()));
    EXPECT_TRUE(boom.IsPlaying());

    Events().RaceEnd.Invoke();
    // The effect changes parent from the car to Main here, and its world position must survive the
    // change.
    EXPECT_EQ(&Get<Main>()->GetTransform(), boom.GetTransform().Parent());
    EXPECT_TRUE(Near(partAt, boom.GetTransform().Position())) << "where it was";
}

}  // namespace
}  // namespace Fennel::Test
