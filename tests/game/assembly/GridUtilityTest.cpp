/*
 * Checks the grid arithmetic and the placement rules on a small car grid: canvas and world
 * positions to and from cells, which cells count as filled, where a block may be attached, and the
 * bottom row. Cells are (column, row) from the top left, so rows grow downwards while canvas y
 * grows upwards. A placed block is known by its ID in the car's Fill cells, and its transform may
 * stand elsewhere. The tests therefore place blocks first and then query or move them.
 */
#include "tests/game/assembly/AssemblyFixture.h"

namespace Fennel::Test {
namespace {

using Engine::Vec2i;
using Engine::Vec3;

using GridUtilityTest = AssemblyFixture;

// The grid has 6 columns and 5 rows counted from zero, so (5, 4) is its last cell, while column 6
// and row 5 are already outside.
TEST_F(GridUtilityTest, IsInGridBorders) {
    EXPECT_TRUE(GridUtility::IsInGrid({5, 4}));
    EXPECT_TRUE(GridUtility::IsInGrid({0, 0}));
    EXPECT_FALSE(GridUtility::IsInGrid({6, 0}));
    EXPECT_FALSE(GridUtility::IsInGrid({0, 5}));
    EXPECT_FALSE(GridUtility::IsInGrid({-1, 0}));
}

TEST_F(GridUtilityTest, NearestCellRoundsHalvesUp) {
    struct Case {
        Vec3 pos;
        Vec2i cell;
    };
    const Case cases[] = {
        {{2.5f, -1.0f, 0.0f}, {3, 1}},                                   // halfway between columns 2 and 3
        {{-0.5f, 0.0f, 0.0f}, {0, 0}},                                   // half a cell left of the pivot
        {{-0.51f, 0.0f, 0.0f}, {-1, 0}}, {{1.2f, -2.5f, 0.3f}, {1, 3}},  // the canvas normal does not matter
        {{7.0f, 1.0f, 0.0f}, {7, -1}},                                   // not clamped to the grid
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.cell, GridUtility::CanvasPosToNearestCell(c.pos)) << c.pos.x << "," << c.pos.y;
}

TEST_F(GridUtilityTest, CanvasPositionsRoundTripOnARotatedCanvas) {
    grid->CanvasPivotTransform->SetPosition({3.0f, 1.0f, -2.0f});
    grid->CanvasPivotTransform->SetRotation(Engine::FromEuler(20.0f, 35.0f, 10.0f));
    // The last index lies outside the grid on both axes, so the round trip must hold there too,
    // without clamping.
    for (Vec2i index : {Vec2i(0, 0), Vec2i(5, 4), Vec2i(2, 3), Vec2i(-1, 7)}) {
        EXPECT_EQ(index, GridUtility::CanvasPosToNearestCell(GridUtility::IndexToCanvasPos(index)));
    }
    // IndexToCanvasPos lifts positions off the canvas along its normal by canvasPosOffset. The way
    // back ignores that direction, which is why the round trip above still works.
    Vec3 lift = GridUtility::IndexToCanvasPos({0, 0}) - grid->CanvasPivotTransform->Position();
    EXPECT_NEAR(GridUtility::canvasPosOffset, glm::dot(lift, GridUtility::GetCanvasForward()), 1e-6f);
}

// The fourth argument is a block ID whose cells count as empty, and 0 leaves a's cell counted. The
// last argument is the answer for cells outside the grid; inside it has no effect, as the empty
// cell (3, 2) shows with the flag set to true.
TEST_F(GridUtilityTest, IsFilledExcludesAnIdAndAnswersOutsideTheGridWithTheFlag) {
    Block2D& a = Single();
    Place(a, {2, 2});
    EXPECT_TRUE(GridUtility::IsFilled(*car, 2, 2, 0, false));
    EXPECT_FALSE(GridUtility::IsFilled(*car, 2, 2, a.ID, false));
    EXPECT_FALSE(GridUtility::IsFilled(*car, 3, 2, 0, true));
    EXPECT_TRUE(GridUtility::IsFilled(*car, -1, 2, 0, true));
    EXPECT_FALSE(GridUtility::IsFilled(*car, 9, 9, 0, false));
}

// On an empty car a block only has to fit in the grid. Once another block is there, it must also
// overlap nothing and share an edge with a placed block.
TEST_F(GridUtilityTest, ThePlacementRule) {
    Block2D& first = MakeBlock({{0, 0}, {1, 0}});  // two cells wide
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            // The block is two cells wide: at x = 5 its second cell would be in column 6, outside
            // the grid.
            EXPECT_EQ(x < 5, GridUtility::IsAttachablePosition(*car, first, {x, y}))
                << "empty car at " << x << "," << y;
        }
    }
    Place(first, {1, 1});  // covers (1,1) and (2,1)
    Block2D& b = Single();
    struct Case {
        Vec2i at;
        bool ok;
        const char* why;
    };
    const Case cases[] = {
        {{3, 1}, true, "edge contact on the right"}, {{1, 2}, true, "edge contact below"},
        {{0, 1}, true, "edge contact on the left"},  {{3, 2}, false, "corner contact only"},
        {{0, 0}, false, "corner contact only"},      {{2, 1}, false, "over the other block"},
        {{4, 4}, false, "touching nothing"},         {{6, 1}, false, "outside the grid"},
    };
    // b is only asked about and never placed, so each case is judged against the first block
    // alone.
    for (const Case& c : cases)
        EXPECT_EQ(c.ok, GridUtility::IsAttachablePosition(*car, b, c.at)) << c.why;
}

// A block's own cells are left out on both counts: they neither block a move nor serve as contact.
// The only block on a car therefore has nothing to attach to, even right beside its old place.
TEST_F(GridUtilityTest, TheOnlyBlockCannotMoveAndABlockDoesNotOverlapItself) {
    Block2D& only = MakeBlock({{0, 0}, {1, 0}});
    Place(only, {1, 1});
    for (Vec2i at : {Vec2i(2, 1), Vec2i(1, 2), Vec2i(0, 1), Vec2i(3, 3)}) {
        EXPECT_FALSE(GridUtility::IsAttachablePosition(*car, only, at)) << at.x << "," << at.y;
    }
    Block2D& other = Single();
    // Moving to (0, 1) would cover (0, 1) and its own (1, 1).
    Place(other, {3, 1});
    // Its own old cells never count as overlap; another block's do.
    EXPECT_FALSE(GridUtility::IsIntersecting(only, {0, 1}, *car));
    // Here it would cover (2, 1), its own, and (3, 1), which belongs to the other block.
    EXPECT_TRUE(GridUtility::IsIntersecting(only, {2, 1}, *car));
}

TEST_F(GridUtilityTest, RemoveFromGridClearsTheBlocksCellsWhereverItNowStands) {
    Block2D& a = MakeBlock({{0, 0}, {0, 1}});
    Block2D& b = Single();
    Place(a, {4, 2});
    Place(b, {3, 2});
    // Moved after being placed, so the cells to clear, (4, 2) and (4, 3), cannot be worked out
    // from where the block stands.
    a.GetTransform().SetPosition({100.0f, 0.0f, 0.0f});  // dragged away since
    GridUtility::RemoveFromGrid(*car, a);
    EXPECT_FALSE(GridUtility::IsFilled(*car, 4, 2, 0, false));
    EXPECT_FALSE(GridUtility::IsFilled(*car, 4, 3, 0, false));
    EXPECT_TRUE(GridUtility::IsFilled(*car, 3, 2, 0, false));
}

// The refusal is all or nothing. At (4, 0) the first two cells, (4, 0) and (5, 0), would fit and
// only (6, 0) does not, yet Fill must stay exactly as it was.
TEST_F(GridUtilityTest, AnAuthoredPlacementOutsideTheGridIsRefused) {
    Block2D& wide = MakeBlock({{0, 0}, {1, 0}, {2, 0}});
    std::vector<int32_t> before = car->Fill.cells;
    EXPECT_FALSE(GridUtility::AddBlockToGrid(*car, wide, {4, 0}));
    EXPECT_EQ(before, car->Fill.cells);
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "would cover cell (6, 0), outside the grid"));
    EXPECT_TRUE(log.Contains(wide.Object().Name()));
    EXPECT_FALSE(GridUtility::AddBlockToGrid(*car, wide, {-1, 2}));
}

// The bottom row is the largest row index in use, and the offset is (row + 1) * WorldCellSize. A
// block over rows 1 and 2 gives row 2 and three cell sizes. An empty grid answers row 0, hence one
// cell size, and logs that it is empty.
TEST_F(GridUtilityTest, BottomRowAndTheEmptyGrid) {
    EXPECT_EQ(0, GridUtility::GetBottomYIndex(*car));
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Info, "Grid is empty"));
    EXPECT_FLOAT_EQ(grid->WorldCellSize, GridUtility::GetOffsetToWorldBottomY(*car));
    Place(MakeBlock({{0, 0}, {0, 1}}), {2, 1});
    EXPECT_EQ(2, GridUtility::GetBottomYIndex(*car));
    EXPECT_FLOAT_EQ(3 * grid->WorldCellSize, GridUtility::GetOffsetToWorldBottomY(*car));
    GridUtility::ClearGrid(*car);
    EXPECT_TRUE(car->assembled2d.empty());
    EXPECT_EQ(0, GridUtility::GetBottomYIndex(*car));
}

// Canvas cells include the variant's InitIndexOffset, which is subtracted before going to world
// space: with (1, 0), cell (1, 0) falls on the pivot itself. Columns run along the pivot's forward
// axis and rows against its up axis, 0.5 a cell.
TEST_F(GridUtilityTest, WorldPositionsTakeOffTheCanvasOffset) {
    auto& groupObject = Make("group");
    auto& canvas = groupObject.AddComponent<Canvas3D>();
    canvas.InitIndexOffset = {1, 0};
    auto& group = groupObject.AddComponent<Canvas3DGroup>();
    group.CurrentCanvas = &canvas;
    const Engine::Transform& pivot = *car->WorldPivot;
    EXPECT_EQ(pivot.Position(), GridUtility::IndexToWorldPos(pivot, {1, 0}));
    // Authored (2, 3) lands in cell (3, 3) on this canvas and at the same place on the car as with (0, 0).
    Vec3 expected = pivot.Position() + 2 * 0.5f * pivot.Forward() - 3 * 0.5f * pivot.Up();
    EXPECT_EQ(expected, GridUtility::IndexToWorldPos(pivot, Vec2i(2, 3) + canvas.InitIndexOffset));
    // This variant takes the authored cell and the cell size as arguments, so the offset is not
    // added first.
    EXPECT_EQ(expected, GridUtility::Debug_IndexToWorldPos(pivot, {2, 3}, 0.5f));
}

}  // namespace
}  // namespace Fennel::Test
