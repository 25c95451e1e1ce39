/*
 * Boots the Workshop level and checks how the screen picks a canvas variant, how that variant lays
 * out the stock, and how blocks change looks, show outlines and travel back to their slots. The
 * aspect ratio selects the variant; the variant supplies the grid, the cell offset and the stock
 * slots; each block then keeps its slot in InitialPos. Block requests go in through the event
 * channels and the results are read from the components. Where a return takes time, the test has
 * to run frames before it looks.
 */
#include "game/assembly/Canvas3DUISystem.h"

#include "engine/scene/Instantiate.h"
#include "engine/time/Time.h"
#include "game/data/BlockType.h"

#include "tests/game/assembly/WorkshopFixture.h"

namespace Fennel::Test {
namespace {

using Engine::Vec3;

class Canvas3DUISystemTest : public WorkshopFixture {
protected:
    // Slot (row, column) of the workshop's stock: three columns from (99.4, 1.2), 0.25 apart.
    static Vec3 Slot(int row, int column) { return {99.4f + 0.25f * column, 1.2f - 0.25f * row, 0.0f}; }
    static void ExpectNear(Vec3 want, Vec3 got, float tolerance = 1e-5f) {
        EXPECT_NEAR(want.x, got.x, tolerance);
        EXPECT_NEAR(want.y, got.y, tolerance);
        EXPECT_NEAR(want.z, got.z, tolerance);
    }
};

// The thresholds are 0.5 and 0.6, tried in order. A ratio of 0.55 fails the first and passes the
// second; 0.7 passes neither, and the last variant stays chosen instead of none.
TEST_F(Canvas3DUISystemTest, TheVariantIsTheFirstWhoseThresholdTheAspectRatioIsStrictlyBelow) {
    BootWorkshop();
    EXPECT_EQ("Wide", CurrentCanvas().Object().Name()) << "720x1280 is 0.5625";
    struct Case {
        int width, height;
        const char* variant;
    };
    const Case cases[] = {
        {400, 1000, "Narrow"},  // 0.4 < 0.5
        {500, 1000, "Wide"},    // equal to the first threshold: not below it
        {550, 1000, "Wide"},
        {600, 1000, "Wide"},  // equal to the last threshold: past every one, the last is kept
        {700, 1000, "Wide"},
    };
    // The group is fetched once and read again after each SetCanvas, which picks anew from the
    // current screen size and changes CurrentCanvas in place.
    Canvas3DGroup& group = *Get<Canvas3DGroup>();
    for (const Case& c : cases) {
        Engine::Screen::SetSize(c.width, c.height);
        Canvas3DUISystem::SetCanvas();
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(c.variant, CurrentCanvas().Object().Name());
        // Checked for each variant in the list, so the one left behind must be switched off as
        // well as the chosen one switched on.
        for (const auto& canvas : group.canvasList) {
            EXPECT_EQ(canvas == group.CurrentCanvas, canvas->Object().ActiveSelf())
                << canvas->Object().Name();
        }
        EXPECT_EQ(CurrentCanvas().Grid.Get(), Get<AssemblyGrid>())
            << "the chosen canvas's grid is the one queried";
    }
}

TEST_F(Canvas3DUISystemTest, ANarrowScreenLoadsTheLevelOnTheNarrowVariant) {
    // The size is set before the boot, so the level loads straight onto this variant and no later
    // SetCanvas call is involved.
    Engine::Screen::SetSize(400, 1000);
    BootWorkshop();
    ASSERT_EQ("Narrow", CurrentCanvas().Object().Name());
    // wheel2 is the fourth block of the stock. With four columns it still fits the first row, at
    // 99.5 + 3 * 0.25 = 100.25; on the wide variant it would open the second row.
    EXPECT_EQ(5, Get<AssemblyGrid>()->Col);
    // Its own stock layout (four columns from x = 99.5) and its own offset (none).
    ExpectNear(Vec3(100.25f, 1.2f, 0.0f), Block("wheel2").GetTransform().Position());
    EXPECT_EQ(GridUtility::IndexToCanvasPos({1, 1}), Block("NpcDriver").GetTransform().Position());
    // Fill stores block IDs by cell, so this checks the car's data as well as where the 2D part
    // stands.
    EXPECT_EQ(Block("NpcDriver").ID, DataOf(NpcCar()).Fill.At(1, 1));
}

// Blocks take slots in the order of the names below, row by row. For k = 7, npcPrize, that is row
// 7 / 3 = 2 and column 7 % 3 = 1, at (99.65, 0.7). A block that starts on the grid still uses up a
// slot: starter has k = 6 and so the first slot of row 2.
TEST_F(Canvas3DUISystemTest, TheStockIsLaidOutInRowsOfColSlots) {
    BootWorkshop();
    const char* children[] = {"driver", "body", "wheel1", "wheel2", "fixed", "spare", "starter", "npcPrize"};
    for (int k = 0; k < 8; ++k) {
        Block2D& b = Block(children[k]);
        SCOPED_TRACE(children[k]);
        ExpectNear(Slot(k / 3, k % 3), b.InitialPos);
        EXPECT_EQ(Vec3(1.0f), b.ScaleOnGrid);
        EXPECT_EQ(Vec3(0.5f), b.ScaleOnItemStock) << "the variant's stock factor";
    }
    Block2D& fourth = Block("wheel2");
    ExpectNear(Slot(1, 0), fourth.GetTransform().Position());
    EXPECT_TRUE(StockLook(fourth));
    EXPECT_EQ(Vec3(0.5f), fourth.GetTransform().LocalScale());
}

TEST_F(Canvas3DUISystemTest, ABlockThatStartsOnTheGridReturnsToItsStockSlot) {
    BootWorkshop();
    Block2D& starter = Block("starter");
    // Authored cells are shifted by the variant's offset: (2, 1) + (1, 1) gives cell (3, 2).
    Engine::Vec2i cell = Engine::Vec2i(2, 1) + CurrentCanvas().InitIndexOffset;
    EXPECT_EQ(GridUtility::IndexToCanvasPos(cell), starter.GetTransform().Position());
    EXPECT_TRUE(GridLook(starter));
    EXPECT_EQ(Vec3(1.0f), starter.GetTransform().LocalScale());
    ExpectNear(Slot(2, 0), starter.InitialPos);  // the slot it was given before it went onto the grid

    // A time of 0 finishes the return inside this call, so no frames are run before the checks.
    Events().ReturnBlockToStock.Invoke(&starter, 0.0f);
    ExpectNear(Slot(2, 0), starter.GetTransform().Position());
    EXPECT_TRUE(StockLook(starter));
    EXPECT_EQ(Vec3(0.5f), starter.GetTransform().LocalScale());
}

// The fraction is frames / 60 * scale / time. Three frames are 0.05 s, half of a 0.1 s slide; at
// scale 0.5 they count as 0.025 s, a quarter. A zero or negative time means arrival within the
// call.
TEST_F(Canvas3DUISystemTest, AReturnToTheStockSlidesOverItsTimeInScaledTime) {
    BootWorkshop();
    Block2D& body = Block("body");
    const Vec3 from = GridUtility::IndexToCanvasPos({0, 0});
    struct Case {
        float time, scale;
        int frames;      // of 1/60 s
        float fraction;  // of the way after them
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0, 1.0f},  // at once, in the same call
        {-1.0f, 1.0f, 0, 1.0f},
        {0.1f, 1.0f, 3, 0.5f},
        {0.1f, 0.5f, 3, 0.25f},  // slowed down with the game
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("time " + std::to_string(c.time) + ", scale " + std::to_string(c.scale));
        // The case before left the block in its slot with the stock look, so both the position and
        // the look are set back to the grid; otherwise the next slide would have no way to go.
        body.GetTransform().SetPosition(from);
        Events().SetBlockState.Invoke(&body, BlockState::OnGrid);
        Engine::Time::SetScale(c.scale);
        Events().ReturnBlockToStock.Invoke(&body, c.time);
        Frames(c.frames);
        // The looser tolerance leaves room for rounding in the summed frame steps.
        ExpectNear(Engine::Lerp(from, body.InitialPos, c.fraction), body.GetTransform().Position(), 1e-4f);
        EXPECT_EQ(c.fraction == 1.0f, StockLook(body)) << "the stock look comes with the arrival";
        // Enough for the slowest case: 0.1 s at half speed takes 12 frames, and 3 have already
        // run.
        Frames(20);
        // Compared exactly, unlike the positions on the way: the slide has to end on InitialPos
        // itself and not merely close to it.
        EXPECT_EQ(body.InitialPos, body.GetTransform().Position());
        EXPECT_TRUE(StockLook(body));
        EXPECT_EQ(body.ScaleOnItemStock, body.GetTransform().LocalScale());
    }
    // The last case leaves the scale at 0.5.
    Engine::Time::SetScale(1.0f);
}

// After the race end the stock is hidden, yet a car still rolling can be wrecked
// and its blocks sent back: they cannot slide out of sight, so they are back at once.
TEST_F(Canvas3DUISystemTest, ABlockSentBackWhileTheStockIsHiddenIsBackAtOnce) {
    BootWorkshop();
    Block2D& body = Block("body");
    body.GetTransform().SetPosition(GridUtility::IndexToCanvasPos({0, 0}));
    Events().SetBlockState.Invoke(&body, BlockState::OnGrid);
    Events().RaceEnd.Invoke();
    // The case rests on this: the race end must really have hidden the block before it is sent
    // back.
    ASSERT_FALSE(body.Object().IsActiveInHierarchy());
    // At full speed 0.25 s would be a slide of 15 frames, yet no frame is run before the checks
    // below.
    Events().ReturnBlockToStock.Invoke(&body, 0.25f);
    EXPECT_EQ(body.InitialPos, body.GetTransform().Position());
    EXPECT_TRUE(StockLook(body));
    EXPECT_EQ(body.ScaleOnItemStock, body.GetTransform().LocalScale());
    EXPECT_EQ(0u, log.Count(Engine::LogLevel::Error));
}

TEST_F(Canvas3DUISystemTest, LooksAndOutlinesOnRequest) {
    BootWorkshop();
    Block2D& body = Block("body");
    struct Outline {
        bool enabled, isGreen, green, red;
    };
    // isGreen picks the colour only while enabled is true; with enabled false both outlines go off
    // whatever it says.
    for (const Outline& o : {Outline{true, true, true, false}, Outline{true, false, false, true},
                             Outline{false, true, false, false}, Outline{false, false, false, false}}) {
        // Both outlines start switched on, so an expected "off" proves that the request switched
        // it off.
        body.GreenOutline->SetActive(true);
        body.RedOutline->SetActive(true);
        Events().SetEnableBlockOutline.Invoke(&body, o.enabled, o.isGreen);
        EXPECT_EQ(o.green, body.GreenOutline->ActiveSelf()) << o.enabled << o.isGreen;
        EXPECT_EQ(o.red, body.RedOutline->ActiveSelf()) << o.enabled << o.isGreen;
    }

    Events().SetBlockState.Invoke(&body, BlockState::OnGrid);
    EXPECT_TRUE(GridLook(body));
    EXPECT_EQ(body.ScaleOnGrid, body.GetTransform().LocalScale());
    Events().SetBlockState.Invoke(&body, BlockState::InStock);
    EXPECT_TRUE(StockLook(body));
    EXPECT_EQ(body.ScaleOnItemStock, body.GetTransform().LocalScale());
    EXPECT_FALSE(body.isGridUI) << "the state change leaves SetUi's record alone";
}

// An override that names some fields of a block keeps the references it does not name.
TEST_F(Canvas3DUISystemTest, AnInstanceOverrideKeepsTheBlocksLookReferences) {
    BootWorkshop();
    // The template changes IsDraggable on a block nested in it. The four references checked below
    // are not named by that override and must still resolve in the new instance.
    Engine::SceneObject* holder = Engine::Instantiate(Engine::TemplateRef{"assembly/OverriddenBlock"});
    ASSERT_NE(nullptr, holder);
    Block2D* block = holder->GetComponentInChildren<Block2D>(true);
    ASSERT_NE(nullptr, block);
    EXPECT_FALSE(block->IsDraggable) << "the override applies";
    EXPECT_TRUE(block->ItemStockObj);
    EXPECT_TRUE(block->GridObj);
    EXPECT_TRUE(block->GreenOutline);
    EXPECT_TRUE(block->RedOutline);
}

}  // namespace
}  // namespace Fennel::Test
