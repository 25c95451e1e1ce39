#include "game/assembly/BlockPickupSystem.h"

#include "engine/render/ParticleEffect.h"
#include "engine/time/Time.h"

#include "tests/game/assembly/WorkshopFixture.h"

#include <functional>

namespace Fennel::Test {
namespace {

using Engine::Vec2i;
using Engine::Vec3;

// The cars drive into the pickups' trigger volumes through the real physics step.
// "spare" is the target of the player's pickup, "npcPrize" of the opponent's; the
// player's lane has a second pickup without a target further on.
class BlockPickupSystemTest : public WorkshopFixture {
protected:
    // Gives the player's car a driver and wheels around its starting block, so it drives.
    void BuildPlayersCar() {
        for (auto [name, cell] :
             {std::pair{"driver", Vec2i(2, 2)}, {"wheel1", Vec2i(2, 3)}, {"wheel2", Vec2i(3, 3)}}) {
            Events().OnBlockPlaced.Invoke(&PlayerCar(), &Block(name), cell);
        }
        events.Clear();
    }
    void StartRace() {
        Events().OnStartButtonClicked.Invoke();
        ASSERT_TRUE(State().IsIngame);
    }
    // Runs frames until `done`, for at most `limit` frames; false if it never came.
    bool RunUntil(const std::function<bool()>& done, int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    bool OnTrack(const std::string& pickup) { return Pickup(pickup).Object().ActiveSelf(); }
    int StockEvents() {
        return static_cast<int>(
            std::count_if(events.calls.begin(), events.calls.end(),
                          [](const std::string& c) { return c.rfind("stock ", 0) == 0; }));
    }
};

TEST_F(BlockPickupSystemTest, TheOpponentOnlyTakesThePickupOffTheTrack) {
    BootWorkshop();
    Block2D& prize = Block("npcPrize");
    EXPECT_TRUE(NoLook(prize)) << "hidden before its pickup, though the stock layout showed it";
    EXPECT_TRUE(NoLook(Block("spare")));
    Engine::SceneObject* levelPart = prize.Block3DInstance.Get();

    StartRace();
    ASSERT_TRUE(RunUntil([&] { return !OnTrack("NpcPickup"); })) << "the opponent drives through it";
    Frames(30);
    EXPECT_TRUE(NoLook(prize));
    EXPECT_EQ(levelPart, prize.Block3DInstance.Get()) << "no part was made for it";
    EXPECT_EQ(0, StockEvents());
    EXPECT_TRUE(OnTrack("PlayerPickup")) << "the player's car has not moved";
    EXPECT_TRUE(StockLook(Block("driver")));
}

TEST_F(BlockPickupSystemTest, ThePlayersCarGetsThePickedUpBlockInItsStockOnce) {
    BootWorkshop();
    Engine::ParticleEffect& sparkle = *Get<Main>()->UiPickupParticle;
    Block2D& spare = Block("spare");
    Engine::SceneObject* levelPart = spare.Block3DInstance.Get();
    // Its part is made with the level, and lies inert (no collider on the track) until taken.
    Engine::SceneObject* prepared = Pickup("PlayerPickup").PreparedPart.Get();
    ASSERT_NE(nullptr, prepared);
    EXPECT_FALSE(prepared->IsActiveInHierarchy());
    BuildPlayersCar();
    StartRace();
    ASSERT_TRUE(PlayerCar().IsMoving);
    ASSERT_TRUE(RunUntil([&] { return !OnTrack("PlayerPickup"); }));
    Frames(5);  // every collider of the car is inside the volume by now

    EXPECT_EQ((std::vector<std::string>{"stock spare"}), events.calls);
    EXPECT_TRUE(StockLook(spare));
    EXPECT_EQ(spare.InitialPos, spare.GetTransform().Position()) << "in its own stock slot";
    EXPECT_EQ(spare.ScaleOnItemStock, spare.GetTransform().LocalScale());
    ASSERT_TRUE(spare.Block3DInstance);
    EXPECT_NE(levelPart, spare.Block3DInstance.Get());
    EXPECT_EQ(prepared, spare.Block3DInstance.Get());
    EXPECT_EQ(&PlayerCar().GetTransform(), spare.Block3DInstance->GetTransform().Parent());
    EXPECT_FALSE(spare.Block3DInstance->ActiveSelf()) << "shown once it is placed";
    EXPECT_TRUE(sparkle.IsPlaying());
}

TEST_F(BlockPickupSystemTest, APickupWithoutATargetOnlyWarns) {
    BootWorkshop();
    Engine::ParticleEffect& sparkle = *Get<Main>()->UiPickupParticle;
    BuildPlayersCar();
    StartRace();
    ASSERT_TRUE(RunUntil([&] { return !OnTrack("PlayerPickup"); }));
    Frames(5);
    sparkle.Stop();
    sparkle.Clear();
    events.Clear();
    log.Clear();

    ASSERT_TRUE(RunUntil([&] { return !OnTrack("EmptyPickup"); })) << "it leaves the track like any pickup";
    Frames(5);
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Warning, "EmptyPickup"));
    EXPECT_TRUE(events.calls.empty());
    EXPECT_FALSE(sparkle.IsPlaying());
    EXPECT_TRUE(StockLook(Block("spare")));
    EXPECT_TRUE(NoLook(Block("npcPrize")));
}

TEST_F(BlockPickupSystemTest, APickedUpBlockCanBeDraggedOntoTheMovingCarAtOnce) {
    BootWorkshop();
    Block2D& spare = Block("spare");
    BuildPlayersCar();
    StartRace();
    // Before its pickup the block is hidden in its slot, and a press there grabs nothing.
    EXPECT_TRUE(spare.AwaitingPickup);
    Press(spare);
    MoveOver(GridUtility::IndexToCanvasPos({4, 2}));
    Lift();
    EXPECT_EQ(0, DataOf(PlayerCar()).Fill.At(2, 4));
    EXPECT_FLOAT_EQ(1.0f, Engine::Time::Scale());
    ASSERT_TRUE(RunUntil([&] { return !OnTrack("PlayerPickup"); }));
    EXPECT_FALSE(spare.AwaitingPickup);
    events.Clear();

    Press(spare);
    MoveOver(GridUtility::IndexToCanvasPos({4, 2}));
    EXPECT_FLOAT_EQ(Get<Main>()->dragTimeScale, Engine::Time::Scale()) << "the race is slowed while dragging";
    Lift();
    EXPECT_EQ((std::vector<std::string>{"placed spare 4,2", "added spare"}), events.calls);
    AssembleData& car = DataOf(PlayerCar());
    EXPECT_EQ(spare.ID, car.Fill.At(2, 4));
    Engine::Transform& part = spare.Block3DInstance->GetTransform();
    EXPECT_TRUE(part.Object().ActiveSelf());
    EXPECT_EQ(car.WorldPivot.Get(), part.Parent());
    // (4, 2) less the canvas offset (1, 1): three cells forward, one down, half a unit each.
    Vec3 local = part.LocalPosition();
    EXPECT_NEAR(0.0f, local.x, 1e-4f);
    EXPECT_NEAR(-0.5f, local.y, 1e-4f);
    EXPECT_NEAR(1.5f, local.z, 1e-4f);
    EXPECT_TRUE(PlayerCar().IsMoving);
}

// A pickup target authored with both looks, or with only one of them: before its
// pickup the finger passes through it; once picked up it is dragged and placed
// like any stock block, whichever looks it has.
enum class Looks { Both, StockOnly, GridOnly };

const char* Name(Looks looks) {
    switch (looks) {
        case Looks::Both:
            return "BothLooks";
        case Looks::StockOnly:
            return "StockLookOnly";
        case Looks::GridOnly:
            return "GridLookOnly";
    }
    return "";
}
void PrintTo(Looks looks, std::ostream* os) {
    *os << Name(looks);
}
std::string LooksName(const ::testing::TestParamInfo<Looks>& info) {
    return Name(info.param);
}

class PickupTargetLooksTest : public BlockPickupSystemTest, public ::testing::WithParamInterface<Looks> {};

INSTANTIATE_TEST_SUITE_P(Targets, PickupTargetLooksTest,
                         ::testing::Values(Looks::Both, Looks::StockOnly, Looks::GridOnly), LooksName);

TEST_P(PickupTargetLooksTest, ATargetIsOutOfReachUntilPickedUpThenPlacedLikeAnyStockBlock) {
    BootWorkshop();
    Block2D& spare = Block("spare");
    if (GetParam() == Looks::StockOnly) spare.GridObj = {};
    if (GetParam() == Looks::GridOnly) spare.ItemStockObj = {};
    AssembleData& car = DataOf(PlayerCar());
    BuildPlayersCar();
    StartRace();
    EXPECT_TRUE(spare.AwaitingPickup);
    Press(spare);
    EXPECT_EQ(0, events.vibrations) << "nothing grabbed";
    MoveOver(GridUtility::IndexToCanvasPos({4, 2}));
    Lift();
    EXPECT_TRUE(events.calls.empty());
    EXPECT_EQ(0, car.Fill.At(2, 4));

    ASSERT_TRUE(RunUntil([&] { return !OnTrack("PlayerPickup"); }));
    EXPECT_FALSE(spare.AwaitingPickup);
    events.Clear();
    Press(spare);
    MoveOver(GridUtility::IndexToCanvasPos({4, 2}));
    EXPECT_TRUE(spare.GreenOutline->ActiveSelf()) << "followed by the drag";
    Lift();
    EXPECT_EQ((std::vector<std::string>{"placed spare 4,2", "added spare"}), events.calls);
    EXPECT_EQ(spare.ID, car.Fill.At(2, 4));
}

TEST_F(BlockPickupSystemTest, ATargetTheOpponentTookStaysOutOfReach) {
    BootWorkshop();
    Block2D& prize = Block("npcPrize");
    StartRace();
    ASSERT_TRUE(RunUntil([&] { return !OnTrack("NpcPickup"); }));
    EXPECT_TRUE(prize.AwaitingPickup);
    events.Clear();
    Press(prize);
    Lift();
    EXPECT_EQ(0, events.vibrations);
    EXPECT_TRUE(NoLook(prize));
}

}  // namespace
}  // namespace Fennel::Test
