#pragma once
// A 6-column, 5-row grid on a canvas whose pivot sits at the origin, a car with
// its occupancy, and blocks made to order.

#include "core/Singleton.h"
#include "game/assembly/GridUtility.h"
#include "game/data/AssembleData.h"
#include "game/data/AssemblyGrid.h"
#include "game/data/Block2D.h"
#include "game/data/Canvas3D.h"

#include "tests/support/SceneFixture.h"

namespace Fennel::Test {

class AssemblyFixture : public SceneFixture {
protected:
    AssemblyFixture() {
        Singleton::Init();
        auto& canvas = Make("canvas");
        auto& pivot = Make("pivot", &canvas.GetTransform());
        grid = &canvas.AddComponent<AssemblyGrid>();
        grid->Col = 6;
        grid->Row = 5;
        grid->CanvasCellSize = 1.0f;
        grid->WorldCellSize = 0.5f;
        grid->CanvasPivotTransform = &pivot.GetTransform();
        Singleton::Entities().SetSingleton(grid);
        auto& carObject = Make("car");
        auto& worldPivot = Make("worldPivot", &carObject.GetTransform());
        worldPivot.GetTransform().SetPosition({0.0f, 2.0f, 10.0f});
        car = &carObject.AddComponent<AssembleData>();
        car->WorldPivot = &worldPivot.GetTransform();
        car->Fill.Reset(grid->Row, grid->Col);
    }

    Block2D& MakeBlock(std::vector<Engine::Vec2i> cells, BlockType type = BlockType::Normal) {
        auto& o = Make("block" + std::to_string(++made));
        Block2D& b = o.AddComponent<Block2D>();
        b.ID = made;
        b.cells = std::move(cells);
        b.BlockType = type;
        return b;
    }
    Block2D& Single(BlockType type = BlockType::Normal) { return MakeBlock({{0, 0}}, type); }

    // Puts the block on the car at `index`, as the assembly system does.
    void Place(Block2D& b, Engine::Vec2i index) {
        ASSERT_TRUE(GridUtility::AddBlockToGrid(*car, b, index));
        car->assembled2d.push_back(&b);
        b.GetTransform().SetPosition(GridUtility::IndexToCanvasPos(index));
    }

    AssemblyGrid* grid = nullptr;
    AssembleData* car = nullptr;
    int made = 0;
};

}  // namespace Fennel::Test
