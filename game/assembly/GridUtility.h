#pragma once
// The assembly grid's coordinates and placement questions. Cells are (x, y):
// x the column, y the row, row 0 at the top and y growing downward; an index also
// names the grid point at the top-left corner of its cell. Every operation reads
// the AssemblyGrid singleton at call time. The queries allocate nothing.

#include "engine/math/Math.h"
#include "engine/scene/Transform.h"
#include "game/data/AssemblyGrid.h"

#include <cstdint>
#include <vector>

namespace Fennel {

class AssembleData;
class Block2D;

// The IDs of the blocks found next to a block's cells (any ID, not only 1 to 30).
using NeighbourSet = std::vector<int32_t>;

class GridUtility {
public:
    static constexpr float rayDist = 10.1f;  // length of the pointer ray from the GUI camera
    static constexpr float canvasPosOffset = AssemblyGrid::kCanvasLift;

    // The registered grid; throws std::logic_error when no canvas has been chosen.
    static AssemblyGrid& Grid();

    // The point on the canvas's drag area under a screen pixel: a ray from the GUI
    // camera, rayDist long, on the drag-area layer. (0, 0, 0) and false on a miss.
    static bool MousePosToCanvasPos(Engine::Vec3 screenPos, Engine::Vec3& canvasPos);
    // The grid point nearest to the drag-area point under a screen pixel; after a
    // miss, the one nearest to (0, 0, 0).
    static bool MousePosToNearestCell(Engine::Vec3 screenPos, Engine::Vec2i& index);
    // The grid point nearest to a canvas position; not clamped to the grid. Halves round up.
    static Engine::Vec2i CanvasPosToNearestCell(Engine::Vec3 canvasPos);
    static bool IsInGrid(Engine::Vec2i index);
    static bool IsInGrid(int32_t x, int32_t y);
    // Every footprint cell at `index` lies in the grid (true for an empty footprint).
    static bool IsInBound(const Block2D& block, Engine::Vec2i index);
    // Outside the grid: trueIfOutOfRange; inside: a block other than excludeID covers the cell.
    static bool IsFilled(const AssembleData& data, int32_t x, int32_t y, int32_t excludeID,
                         bool trueIfOutOfRange);
    // Out of bounds, or over another block; the block's own cells never count.
    static bool IsIntersecting(const Block2D& block, Engine::Vec2i index, const AssembleData& data);
    // The placement rule: inside, free, and sharing a cell edge with another block
    // of the car (any position inside for a car's first block).
    static bool IsAttachablePosition(const AssembleData& data, const Block2D& block,
                                     Engine::Vec2i targetIndex);

    static Engine::Vec3 IndexToCanvasPos(Engine::Vec2i index);
    // The current canvas's InitIndexOffset: canvas cell = authored cell + this.
    static Engine::Vec2i CurrentCanvasOffset();
    // The canvas normal toward the camera.
    static Engine::Vec3 GetCanvasForward();
    // The car-side position of a cell, relative to the car's grid pivot, with the
    // current canvas's InitIndexOffset taken off so all canvases give the same car.
    static Engine::Vec3 IndexToWorldPos(const Engine::Transform& pivotTransform, Engine::Vec2i index);
    static Engine::Vec3 Debug_IndexToCanvasPos(const Engine::Transform& pivTrans, Engine::Vec2i index,
                                               float cellSize);
    static Engine::Vec3 Debug_IndexToWorldPos(const Engine::Transform& pivotTransform, Engine::Vec2i index,
                                              float cellSize);

    // Writes the block's ID into its footprint cells at topLeftIndex. A footprint
    // that leaves the grid is refused with an error line and changes nothing.
    static bool AddBlockToGrid(AssembleData& data, const Block2D& block, Engine::Vec2i topLeftIndex);
    // The index the block is placed at on this car: where its footprint lies in the
    // occupancy, whatever its 2D part's position. False when it covers no cell.
    static bool GetPlacedIndex(const AssembleData& data, const Block2D& block, Engine::Vec2i& index);
    // Clears every cell holding the block's ID, wherever the block now stands.
    static void RemoveFromGrid(AssembleData& data, const Block2D& block);
    // Empties assembled2d and every cell.
    static void ClearGrid(AssembleData& data);
    // The lowest row holding a block; 0 with the log line "Grid is empty" on an empty grid.
    static int32_t GetBottomYIndex(const AssembleData& data);
    // WorldCellSize * (GetBottomYIndex + 1): from the world pivot down to the bottom of the lowest row.
    static float GetOffsetToWorldBottomY(const AssembleData& data);

    // Connectivity. Adds the ID at (x, y) to `connected` when the cell is in the grid and filled.
    static void Check(int32_t x, int32_t y, NeighbourSet& connected, const AssembleData& data);
    // The IDs next to the block's cells (its own among them when two of its cells touch),
    // from the cells it is placed at; for a block the car does not hold, from where
    // its 2D part stands on the canvas.
    static NeighbourSet GetConnectedBlockIDs(const AssembleData& data, const Block2D& block);
    static void GetConnectedBlockIDs(const AssembleData& data, const Block2D& block, NeighbourSet& set);
    // The car's blocks not joined to its driver through shared cell edges, in
    // assembled2d order; empty when the car has no driver. The data is not changed.
    static std::vector<Block2D*> GetSeparatedBlocks(const AssembleData& data);
    // The same into `separated` (cleared first), in storage kept between calls.
    static void GetSeparatedBlocks(const AssembleData& data, std::vector<Block2D*>& separated);
};

}  // namespace Fennel
