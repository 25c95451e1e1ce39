#include "game/assembly/BlockDragSystem.h"

#include "engine/time/Time.h"
#include "game/assembly/DragData.h"
#include "game/assembly/Grid3DLayout.h"

#include "tests/game/assembly/WorkshopFixture.h"

namespace Fennel::Test {
namespace {

using Engine::Vec2i;
using Engine::Vec3;

// Every drag here goes through the pointer: scripted touches, the frame driver,
// the pointer dispatcher's ray onto the blocks, and the drag-area ray casts.
// The workshop's grid is 6 x 5; its player's car starts with "starter" at (3, 2).
class BlockDragSystemTest : public WorkshopFixture {
protected:
    static constexpr Vec2i kStarterCell{3, 2};
    static constexpr float kDragAreaFace = 0.045f;  // world z of the drag area's side toward the camera
    static Vec3 Cell(Vec2i index) { return GridUtility::IndexToCanvasPos(index); }
    // A point on the canvas to the right of the grid.
    static Vec3 OffTheGrid() { return Cell({7, 2}); }
    static bool Near(Vec3 a, Vec3 b, float tolerance = 1e-5f) { return glm::distance(a, b) <= tolerance; }
    // The block a press there reaches: its own collider or its slot's hit area.
    Block2D* BlockAt(Engine::Vec2 screen) {
        return PlayerHand::BlockPressedAt(session->Driver().pointers.TargetAt(session->GetScene(), screen));
    }
    // How far a dragged block stands off the canvas toward the camera.
    Vec3 DragLift() { return Get<Main>()->dragToCameraOffset * GridUtility::GetCanvasForward(); }
};

TEST_F(BlockDragSystemTest, ADragThroughThePointerPutsAStockBlockOnThePlayersCar) {
    BootWorkshop();
    Block2D& driver = Block("driver");
    ASSERT_EQ(&driver, BlockAt(Middle(driver)));

    Press(driver);
    EXPECT_TRUE(GridLook(driver)) << "grid look for the whole drag";
    EXPECT_EQ(driver.ScaleOnGrid, driver.GetTransform().LocalScale());
    EXPECT_EQ(1, events.vibrations);
    MoveOver(Cell({2, 2}));
    EXPECT_TRUE(Near(Cell({2, 2}) + DragLift(), driver.GetTransform().Position())) << "snapped and lifted";
    EXPECT_TRUE(driver.GreenOutline->ActiveSelf());
    EXPECT_FLOAT_EQ(Get<Main>()->dragTimeScale, Engine::Time::Scale());
    Lift();

    EXPECT_EQ((std::vector<std::string>{"placed driver 2,2", "added driver"}), events.calls);
    EXPECT_EQ(2, events.vibrations);
    AssembleData& car = DataOf(PlayerCar());
    EXPECT_EQ((std::vector<std::string>{"starter", "driver"}), Names(car));
    EXPECT_EQ(driver.ID, car.Fill.At(2, 2));
    EXPECT_EQ(Cell({2, 2}), driver.GetTransform().Position()) << "the lift is dropped";
    EXPECT_TRUE(GridLook(driver));
    EXPECT_TRUE(NoOutline(driver));
    Engine::SceneObject& part = *driver.Block3DInstance;
    EXPECT_TRUE(part.ActiveSelf());
    EXPECT_EQ(car.WorldPivot.Get(), part.GetTransform().Parent());
    EXPECT_TRUE(Near(GridUtility::IndexToWorldPos(*car.WorldPivot, {2, 2}), part.GetTransform().Position()));
    EXPECT_FLOAT_EQ(1.0f, Engine::Time::Scale());
}

TEST_F(BlockDragSystemTest, APressAnywhereOnItsStockSlotTakesABlockAndOnTheGridOnlyItsCellsDo) {
    BootWorkshop();
    Block2D& driver = Block("driver");
    Canvas3D* canvas = Get<Canvas3DGroup>()->CurrentCanvas.Get();
    const Grid3DLayout& layout = *canvas->Object().GetComponentInChildren<Grid3DLayout>(true);
    // Near the far corner of the slot, well away from the block's small look.
    const Engine::Transform& slots = layout.GetTransform();
    const Vec3 corner = driver.InitialPos + slots.DirectionToWorld(Vec3(0.9f * layout.CellSize.x,
                                                                        -0.9f * layout.CellSize.y, 0.0f) *
                                                                   slots.LossyScale());
    ASSERT_GT(glm::distance(OnScreen(corner), Middle(driver)), 30.0f) << "the press is off the look";
    EXPECT_EQ(&driver, BlockAt(OnScreen(corner)));
    EXPECT_EQ(&driver.Object(), session->Driver().pointers.TargetAt(session->GetScene(), Middle(driver)))
        << "on the block itself the block is in front of its slot's area";

    finger = OnScreen(corner);
    grip = finger - OnScreen(driver.GetTransform().Position());
    Engine::ScriptedInput s;
    s.Press(Now(), finger);
    Play(s);
    MoveOver(Cell({2, 2}));
    Lift();
    EXPECT_EQ((std::vector<std::string>{"placed driver 2,2", "added driver"}), events.calls);
    EXPECT_NE(&driver, BlockAt(OnScreen(corner))) << "its slot is empty now";
    EXPECT_EQ(&driver, BlockAt(Middle(driver))) << "on the grid, its cell";
}

TEST_F(BlockDragSystemTest, ADropLandsWhereTheFingerLetsGoEvenBeforeTheBlockCaughtUp) {
    BootWorkshop();
    Block2D& driver = Block("driver");
    Press(driver);
    MoveOver(Cell({4, 3}));
    // A busy frame: the last move and the release arrive together, so no drag
    // step moves the block to where the finger lets go.
    Engine::Vec2 to = OnScreen(Cell({2, 2})) + grip;
    Engine::ScriptedInput s;
    s.Move(Now(), to).Release(Now(), to);
    Play(s);
    EXPECT_EQ((std::vector<std::string>{"placed driver 2,2", "added driver"}), events.calls);
    EXPECT_EQ(Cell({2, 2}), driver.GetTransform().Position());
}

TEST_F(BlockDragSystemTest, AStockBlockDroppedOffTheGridGoesBackToItsSlotAndTheCarStaysAsItWas) {
    BootWorkshop();
    Block2D& body = Block("body");
    AssembleData& car = DataOf(PlayerCar());
    const std::vector<int32_t> cells = car.Fill.cells;

    DragOnto(body, OffTheGrid());
    EXPECT_EQ((std::vector<std::string>{"returned body"}), events.calls) << "a return that changes nothing";
    EXPECT_EQ((std::vector<std::string>{"starter"}), Names(car));
    EXPECT_EQ(cells, car.Fill.cells);
    EXPECT_FALSE(Near(body.InitialPos, body.GetTransform().Position(), 0.01f));
    Frames(3);  // 0.05 s: on the way
    EXPECT_FALSE(Near(body.InitialPos, body.GetTransform().Position(), 0.01f));
    Frames(4);
    EXPECT_EQ(body.InitialPos, body.GetTransform().Position());
    EXPECT_TRUE(StockLook(body));
    EXPECT_EQ(body.ScaleOnItemStock, body.GetTransform().LocalScale());
}

TEST_F(BlockDragSystemTest, APlacedBlockDraggedOffTheGridIsTakenOffTheCar) {
    BootWorkshop();
    Block2D& starter = Block("starter");
    DragOnto(starter, OffTheGrid());
    EXPECT_EQ((std::vector<std::string>{"returned starter", "removed starter"}), events.calls);
    AssembleData& car = DataOf(PlayerCar());
    EXPECT_TRUE(car.assembled2d.empty());
    EXPECT_EQ(0, CellsOf(car, starter));
    EXPECT_FALSE(starter.Block3DInstance->ActiveSelf());
    Frames(7);
    EXPECT_EQ(starter.InitialPos, starter.GetTransform().Position()) << "its stock slot";
    EXPECT_TRUE(StockLook(starter));
}

TEST_F(BlockDragSystemTest, AStockBlockDroppedWhereItCannotBeAttachedGoesBackToTheStock) {
    BootWorkshop();
    Block2D& body = Block("body");
    Press(body);
    MoveOver(Cell({0, 0}));  // inside, but touching nothing of the car
    EXPECT_TRUE(body.RedOutline->ActiveSelf());
    Lift();
    EXPECT_TRUE(events.calls.empty());
    EXPECT_EQ((std::vector<std::string>{"starter"}), Names(DataOf(PlayerCar())));
    EXPECT_TRUE(StockLook(body)) << "the stock look at once";
    EXPECT_EQ(body.ScaleOnItemStock, body.GetTransform().LocalScale());
    Frames(3);
    EXPECT_FALSE(Near(body.InitialPos, body.GetTransform().Position(), 0.01f)) << "a 0.1 s return";
    Frames(4);
    EXPECT_EQ(body.InitialPos, body.GetTransform().Position());
}

TEST_F(BlockDragSystemTest, AGridBlockDroppedWhereItCannotBeAttachedSlidesBackAndStaysOnTheCar) {
    BootWorkshop();
    Block2D& body = Block("body");
    DragOnto(body, Cell({4, 2}));
    ASSERT_EQ((std::vector<std::string>{"starter", "body"}), Names(DataOf(PlayerCar())));
    events.Clear();

    DragOnto(body, Cell({0, 0}));
    EXPECT_TRUE(events.calls.empty());
    AssembleData& car = DataOf(PlayerCar());
    EXPECT_EQ((std::vector<std::string>{"starter", "body"}), Names(car));
    EXPECT_EQ(body.ID, car.Fill.At(2, 4));
    EXPECT_TRUE(body.Block3DInstance->ActiveSelf());
    EXPECT_TRUE(GridLook(body));
    EXPECT_FALSE(Near(Cell({4, 2}), body.GetTransform().Position(), 0.01f));
    Frames(3);  // 0.05 s
    EXPECT_EQ(Cell({4, 2}), body.GetTransform().Position());
    EXPECT_TRUE(GridLook(body));
}

// Grabbed again on its way back, a block stands between places: its way back ends
// there, and dropped where it cannot go it goes back to where it belongs, not to
// where it was grabbed.
TEST_F(BlockDragSystemTest, GrabbedAgainOnItsWayBackABlockStillGoesBackWhereItBelongs) {
    BootWorkshop();
    Block2D& body = Block("body");
    Block2D& wheel = Block("wheel1");
    DragOnto(body, Cell({4, 2}));
    events.Clear();
    struct Case {
        const char* what;
        Block2D* block;
        Vec3 firstDrop;  // where it cannot go: it starts on its way back
    };
    const Case cases[] = {
        {"a placed block sliding back to its cell", &body, Cell({0, 0})},
        {"a stock block on its way to its slot", &wheel, OffTheGrid()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Block2D& b = *c.block;
        const Vec3 home = IsOn(DataOf(PlayerCar()), b) ? Cell({4, 2}) : b.InitialPos;
        DragOnto(b, c.firstDrop);
        Frames(1);
        const Vec3 between = b.GetTransform().Position();
        ASSERT_FALSE(Near(home, between, 0.05f)) << "on its way";
        ASSERT_FALSE(Near(c.firstDrop, between, 0.05f));
        Press(b);
        MoveOver(Cell({0, 4}));  // inside the grid, touching nothing
        Frames(8);               // longer than either way back takes
        EXPECT_TRUE(Near(Cell({0, 4}) + DragLift(), b.GetTransform().Position()))
            << "held where the finger is";
        EXPECT_TRUE(GridLook(b));
        Lift();
        Frames(10);
        EXPECT_EQ(home, b.GetTransform().Position());
        EXPECT_EQ(&b == &body, GridLook(b));
        EXPECT_EQ(&b != &body, StockLook(b));
    }
    AssembleData& car = DataOf(PlayerCar());
    EXPECT_EQ((std::vector<std::string>{"starter", "body"}), Names(car));
    EXPECT_EQ(body.ID, car.Fill.At(2, 4));
    EXPECT_EQ((std::vector<std::string>{"returned wheel1"}), events.calls);
}

// Standing off its cell, a block would be joined to the driver through the cell it
// stands on: held on by a corner after its bridge is gone.
TEST_F(BlockDragSystemTest, ABlockLeftTouchingTheDriverOnlyAtACornerFallsOffWhenItsBridgeIsCut) {
    BootWorkshop();
    Block2D& driver = Block("driver");
    Block2D& body = Block("body");
    Block2D& starter = Block("starter");
    DragOnto(driver, Cell({2, 2}));  // left of the starter
    DragOnto(body, Cell({3, 3}));    // below the starter, a corner from the driver
    // Sent back from (0, 3) and grabbed on the way, as it passes under the driver.
    DragOnto(body, Cell({0, 3}));
    Frames(1);
    DragOnto(body, Cell({0, 3}));
    Frames(10);
    EXPECT_EQ(Cell({3, 3}), body.GetTransform().Position());
    Events().OnStartButtonClicked.Invoke();
    ASSERT_TRUE(State().IsIngame);
    ASSERT_TRUE(PlayerCar().IsMoving);
    events.Clear();

    DragOnto(starter, OffTheGrid());
    EXPECT_EQ(
        (std::vector<std::string>{"returned starter", "removed starter", "returned body", "removed body"}),
        events.calls);
    EXPECT_EQ((std::vector<std::string>{"driver"}), Names(DataOf(PlayerCar())));
}

TEST_F(BlockDragSystemTest, APlacedBlockReleasedOnTheSpotIsPlacedAgainOnlyWhenAnotherBlockTouchesIt) {
    BootWorkshop();
    Block2D& starter = Block("starter");
    AssembleData& car = DataOf(PlayerCar());

    Press(starter);  // the car's only block: nothing holds it there
    Lift();
    EXPECT_TRUE(events.calls.empty());
    EXPECT_EQ((std::vector<std::string>{"starter"}), Names(car));
    Frames(3);
    EXPECT_EQ(Cell(kStarterCell), starter.GetTransform().Position());
    EXPECT_TRUE(GridLook(starter));

    DragOnto(Block("body"), Cell({4, 2}));
    events.Clear();
    Press(starter);
    Lift();
    EXPECT_EQ((std::vector<std::string>{"placed starter 3,2", "added starter"}), events.calls);
    EXPECT_EQ((std::vector<std::string>{"body", "starter"}), Names(car)) << "moved to the end";
    EXPECT_EQ(starter.ID, car.Fill.At(2, 3));
    EXPECT_EQ(1, CellsOf(car, starter));
}

TEST_F(BlockDragSystemTest, WhileDraggedTheBlockSnapsWhereItsFootprintFitsAndFollowsTheFingerElsewhere) {
    BootWorkshop();
    Block2D& body = Block("body");
    Press(body);
    struct Case {
        const char* where;
        Vec3 point;
        bool snapped, green, red;
    };
    const Case cases[] = {
        {"next to the starter", Cell({4, 2}), true, true, false},
        {"away from the car", Cell({0, 4}), true, false, true},
        // The nearest grid point is the right edge: a cell anchored there would stick out.
        {"the right half of the last column", Cell({5, 1}) + Vec3(0.15f, -0.1f, 0.0f), false, false, false},
        {"the bottom half of the last row", Cell({2, 4}) + Vec3(0.1f, -0.15f, 0.0f), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        MoveOver(c.point);
        Vec3 at = body.GetTransform().Position();
        if (c.snapped) {
            EXPECT_TRUE(Near(c.point + DragLift(), at));
        } else {
            // Under the finger on the drag area, lifted off it; not on a grid point.
            EXPECT_NEAR(c.point.x, at.x, 0.02f);
            EXPECT_NEAR(c.point.y, at.y, 0.02f);
            Vec2i nearest = GridUtility::CanvasPosToNearestCell(at);
            EXPECT_GT(glm::distance(Vec3(Cell(nearest).x, Cell(nearest).y, 0.0f), Vec3(at.x, at.y, 0.0f)),
                      0.05f);
            EXPECT_NEAR(kDragAreaFace - Get<Main>()->dragToCameraOffset, at.z, 1e-4f)
                << "lifted toward the camera";
        }
        EXPECT_EQ(c.green, body.GreenOutline->ActiveSelf());
        EXPECT_EQ(c.red, body.RedOutline->ActiveSelf());
    }
    Lift();
    EXPECT_EQ((std::vector<std::string>{"returned body"}), events.calls) << "released where it does not fit";
}

// A block authored with only one of its two looks shows that one or nothing, and
// is grabbed, dragged and placed all the same.
TEST_F(BlockDragSystemTest, ABlockWithASingleLookIsGrabbedDraggedAndPlaced) {
    BootWorkshop();
    Block2D& stockOnly = Block("wheel1");
    Block2D& gridOnly = Block("wheel2");
    stockOnly.GridObj = {};
    gridOnly.ItemStockObj = {};
    const struct {
        Block2D* block;
        Vec2i cell;
    } cases[] = {{&stockOnly, {4, 2}}, {&gridOnly, {2, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block->Object().Name());
        events.Clear();
        Press(*c.block);
        EXPECT_EQ(1, events.vibrations) << "grabbed";
        MoveOver(Cell(c.cell));
        EXPECT_TRUE(Near(Cell(c.cell) + DragLift(), c.block->GetTransform().Position()))
            << "it follows the finger";
        EXPECT_TRUE(c.block->GreenOutline->ActiveSelf());
        Lift();
        const std::string name = c.block->Object().Name();
        const std::string at = std::to_string(c.cell.x) + "," + std::to_string(c.cell.y);
        EXPECT_EQ((std::vector<std::string>{"placed " + name + " " + at, "added " + name}), events.calls);
    }
    EXPECT_EQ((std::vector<std::string>{"starter", "wheel1", "wheel2"}), Names(DataOf(PlayerCar())));
}

TEST_F(BlockDragSystemTest, APressOnABlockThatIsNotDraggableChangesNothing) {
    BootWorkshop();
    Block2D& fixed = Block("fixed");
    const Vec3 where = fixed.GetTransform().Position();
    ASSERT_EQ(&fixed, BlockAt(Middle(fixed)));

    Press(fixed);
    EXPECT_EQ(0, events.vibrations);
    EXPECT_TRUE(StockLook(fixed));
    EXPECT_EQ(fixed.ScaleOnItemStock, fixed.GetTransform().LocalScale());
    EXPECT_EQ(nullptr, Get<DragData>()) << "no grab was recorded";
    MoveOver(Cell({4, 2}));
    Lift();
    Frames(10);
    EXPECT_EQ(0, events.vibrations);
    EXPECT_TRUE(events.calls.empty());
    EXPECT_EQ(where, fixed.GetTransform().Position());
    EXPECT_TRUE(StockLook(fixed));
    EXPECT_TRUE(NoOutline(fixed));
    EXPECT_EQ((std::vector<std::string>{"starter"}), Names(DataOf(PlayerCar())));
}

}  // namespace
}  // namespace Fennel::Test
