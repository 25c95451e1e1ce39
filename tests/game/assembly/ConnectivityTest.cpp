#include "game/assembly/UnionFind.h"

#include "tests/game/assembly/AssemblyFixture.h"

#include <stdexcept>

namespace Fennel::Test {
namespace {

using Engine::Vec2i;

using ConnectivityTest = AssemblyFixture;

std::vector<Block2D*> Blocks(std::initializer_list<Block2D*> list) {
    return list;
}

TEST(UnionFindTest, UnitesUnderTheSecondRootAndRejectsOutsiders) {
    UnionFind f(5);
    f.Unite(0, 1);
    EXPECT_EQ(1, f.Root(0));
    f.Unite(1, 4);
    EXPECT_TRUE(f.IsSame(0, 4));
    EXPECT_FALSE(f.IsSame(2, 4));
    EXPECT_EQ(4, f.parent[0]) << "path compression re-points 0 at the root";
    EXPECT_THROW(f.Root(5), std::out_of_range);
    EXPECT_THROW(f.Unite(-1, 0), std::out_of_range);
}

TEST_F(ConnectivityTest, NeighboursIncludeTheBlocksOwnIdWhenItsCellsTouch) {
    Block2D& l = MakeBlock({{0, 0}, {1, 0}});
    Block2D& n = Single();
    Place(l, {1, 1});
    Place(n, {1, 2});
    EXPECT_EQ((NeighbourSet{l.ID, n.ID}), GridUtility::GetConnectedBlockIDs(*car, l));
}

// Held by a finger or on its way back, a placed block's 2D part stands elsewhere;
// it stays joined through the cells it is placed at.
TEST_F(ConnectivityTest, NeighboursComeFromTheCellsABlockIsPlacedAtWhereverItStands) {
    Block2D& driver = Single(BlockType::Minifig);
    Block2D& bridge = Single();
    Block2D& corner = MakeBlock({{1, 0}, {1, 1}});  // its anchor is not a cell of its own
    Place(driver, {1, 1});
    Place(bridge, {2, 1});
    Place(corner, {1, 2});  // covers (2, 2) under the bridge, a corner from the driver, and (2, 3)
    corner.GetTransform().SetPosition(
        GridUtility::IndexToCanvasPos({0, 2}));  // there it would meet the driver
    EXPECT_EQ((NeighbourSet{bridge.ID, corner.ID}), GridUtility::GetConnectedBlockIDs(*car, corner));
    bridge.GetTransform().SetPosition(GridUtility::IndexToCanvasPos({5, 4}));
    EXPECT_TRUE(GridUtility::GetSeparatedBlocks(*car).empty());

    GridUtility::RemoveFromGrid(*car, bridge);
    car->assembled2d.erase(car->assembled2d.begin() + 1);
    EXPECT_EQ(Blocks({&corner}), GridUtility::GetSeparatedBlocks(*car)) << "a corner is no contact";
}

TEST_F(ConnectivityTest, ThePlacedIndexIsTheAnchorOfTheCoveredCells) {
    Block2D& l = MakeBlock({{1, 0}, {0, 1}, {1, 1}});
    Vec2i index;
    EXPECT_FALSE(GridUtility::GetPlacedIndex(*car, l, index)) << "not on the car";
    Place(l, {3, 2});
    l.GetTransform().SetPosition(GridUtility::IndexToCanvasPos({0, 0}));
    ASSERT_TRUE(GridUtility::GetPlacedIndex(*car, l, index));
    EXPECT_EQ(Vec2i(3, 2), index);
}

TEST_F(ConnectivityTest, WithoutADriverNothingIsCutOff) {
    Place(Single(), {0, 0});
    Place(Single(), {4, 4});
    EXPECT_TRUE(GridUtility::GetSeparatedBlocks(*car).empty());
}

TEST_F(ConnectivityTest, IslandsCornerContactsAndChains) {
    Block2D& driver = Single(BlockType::Minifig);
    Block2D& chain1 = Single();
    Block2D& chain2 = Single();
    Block2D& chain3 = Single();
    Block2D& corner = Single();
    Block2D& island = MakeBlock({{0, 0}, {0, 1}});
    Place(driver, {0, 0});
    Place(chain1, {1, 0});
    Place(chain2, {2, 0});
    Place(chain3, {2, 1});
    Place(corner, {3, 2});  // touches chain3 only at a corner
    Place(island, {5, 3});
    EXPECT_EQ(Blocks({&corner, &island}), GridUtility::GetSeparatedBlocks(*car)) << "in assembled2d order";
}

TEST_F(ConnectivityTest, TheLastDriverInListOrderDecides) {
    Block2D& d1 = Single(BlockType::Minifig);
    Block2D& a = Single();
    Block2D& d2 = Single(BlockType::Minifig);
    Block2D& b = Single();
    Place(d1, {0, 0});
    Place(a, {0, 1});
    Place(d2, {4, 0});
    Place(b, {4, 1});
    EXPECT_EQ(Blocks({&d1, &a}), GridUtility::GetSeparatedBlocks(*car));
}

TEST_F(ConnectivityTest, AnOnlyDriverShedsNothing) {
    Place(Single(BlockType::Minifig), {2, 2});
    EXPECT_TRUE(GridUtility::GetSeparatedBlocks(*car).empty());
}

TEST_F(ConnectivityTest, IdsAboveThirtyConnectCorrectly) {
    // A level with 40 blocks: the stock, both cars and pickups share one numbering.
    std::vector<Block2D*> all;
    for (int i = 0; i < 40; ++i)
        all.push_back(&Single());
    Block2D& driver = *all[0];  // ID 1
    driver.BlockType = BlockType::Minifig;
    Block2D& b33 = *all[32];  // would share a mask bit with ID 1
    Block2D& b31 = *all[30];  // would make a 32-bit mask negative
    Block2D& b32 = *all[31];
    Block2D& b2 = *all[1];
    Place(driver, {0, 0});
    Place(b31, {1, 0});
    Place(b32, {2, 0});
    Place(b33, {4, 4});  // alone, far away
    Place(b2, {4, 3});   // next to 33 only
    EXPECT_EQ(Blocks({&b33, &b2}), GridUtility::GetSeparatedBlocks(*car));
}

}  // namespace
}  // namespace Fennel::Test
