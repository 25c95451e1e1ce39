/*
 * Converts between screen pixels, canvas points, grid cells and car-side positions, and keeps the
 * occupancy table Fill by which placement and connectivity are judged. A pointer goes by ray to a
 * canvas point, then through the canvas pivot to a cell; the placement tests build on one another
 * from IsInGrid up to IsAttachablePosition. Fill holds a block's ID in the cells it covers and 0
 * in a free one, and is addressed row first, (y, x), while cells are passed as (x, y). Only
 * ClearGrid also changes assembled2d, so keeping the two in step is otherwise up to the caller.
 */
#include "game/assembly/GridUtility.h"

#include "core/Definitions.h"
#include "core/Main.h"
#include "core/Singleton.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "game/assembly/UnionFind.h"
#include "game/data/AssembleData.h"
#include "game/data/AssemblyGrid.h"
#include "game/data/Block2D.h"
#include "game/data/Canvas3D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Fennel {
namespace {

using Engine::Vec2i;
using Engine::Vec3;

// The floor only when it is strictly nearer; so halves go up (2.5 -> 3, -2.5 -> -2).
// Far-off or undefined positions (a ray that hit nothing sensible) saturate to a
// cell far outside any grid rather than overflowing the integer.
int32_t RoundHalfUp(float v) {
    constexpr float kFar = 1e9f;
    // NaN has to be caught first: it fails both range comparisons and would reach the integer
    // cast. The limit of 1e9 fits in an int32_t with room to spare for adding footprint offsets.
    if (std::isnan(v)) return -static_cast<int32_t>(kFar);
    if (v > kFar) return static_cast<int32_t>(kFar);
    if (v < -kFar) return -static_cast<int32_t>(kFar);
    float lo = std::floor(v), hi = std::ceil(v);
    return static_cast<int32_t>(v - lo < hi - v ? lo : hi);
}

const Engine::Transform& Pivot(const AssemblyGrid& grid) {
    const Engine::Transform* pivot = grid.CanvasPivotTransform.Get();
    return pivot ? *pivot : grid.GetTransform();
}

Vec2i CurrentOffset() {
    Canvas3DGroup* group = Singleton::Entities().GetSingleton<Canvas3DGroup>();
    Canvas3D* canvas = group ? group->CurrentCanvas.Get() : nullptr;
    return canvas ? canvas->InitIndexOffset : Vec2i(0);
}

void Insert(NeighbourSet& set, int32_t id) {
    // Keeps the set ascending and free of duplicates: adding 3 to {2, 5} gives {2, 3, 5}, and
    // adding 5 again changes nothing.
    auto it = std::lower_bound(set.begin(), set.end(), id);
    if (it == set.end() || *it != id) set.insert(it, id);
}

}  // namespace

AssemblyGrid& GridUtility::Grid() {
    AssemblyGrid* grid = Singleton::Entities().GetSingleton<AssemblyGrid>();
    if (!grid) throw std::logic_error("no assembly grid is registered: no canvas has been chosen");
    return *grid;
}

bool GridUtility::MousePosToCanvasPos(Vec3 screenPos, Vec3& canvasPos) {
    canvasPos = Vec3(0.0f);
    Main* main = Singleton::Entities().GetSingleton<Main>();
    Engine::Camera* camera = main ? main->GUICamera.Get() : nullptr;
    if (!camera) return false;
    Engine::Ray ray = camera->RayFromScreen({screenPos.x, screenPos.y});
    Engine::RaycastHit hit;
    if (!Engine::Physics::RayCast(ray.origin, ray.direction, rayDist, Definitions::Mask_DragArea, hit))
        return false;
    canvasPos = hit.point;
    return true;
}

bool GridUtility::MousePosToNearestCell(Vec3 screenPos, Vec2i& index) {
    Vec3 canvasPos;
    bool hit = MousePosToCanvasPos(screenPos, canvasPos);
    index = CanvasPosToNearestCell(canvasPos);
    return hit;
}

Vec2i GridUtility::CanvasPosToNearestCell(Vec3 canvasPos) {
    const AssemblyGrid& grid = Grid();
    Vec3 local = Pivot(grid).WorldToLocal(canvasPos);
    float u = local.x / grid.CanvasCellSize;
    // Local y points up while rows grow downward, hence the minus. With a cell size of 0.5, local
    // (1.3, -0.6) gives 2.6 and 1.2, so cell (3, 1).
    float v = -local.y / grid.CanvasCellSize;
    return {RoundHalfUp(u), RoundHalfUp(v)};
}

bool GridUtility::IsInGrid(Vec2i index) {
    return IsInGrid(index.x, index.y);
}

bool GridUtility::IsInGrid(int32_t x, int32_t y) {
    const AssemblyGrid& grid = Grid();
    return x >= 0 && x < grid.Col && y >= 0 && y < grid.Row;
}

bool GridUtility::IsInBound(const Block2D& block, Vec2i index) {
    for (Vec2i c : block.cells) {
        if (!IsInGrid(index + c)) return false;
    }
    return true;
}

bool GridUtility::IsFilled(const AssembleData& data, int32_t x, int32_t y, int32_t excludeID,
                           bool trueIfOutOfRange) {
    // A cell that lies in the grid but not in this car's Fill is treated as out of range, so the
    // read below stays inside the table.
    if (!IsInGrid(x, y) || !data.Fill.Contains(y, x)) return trueIfOutOfRange;
    int32_t v = data.Fill.At(y, x);
    return v > 0 && v != excludeID;
}

bool GridUtility::IsIntersecting(const Block2D& block, Vec2i index, const AssembleData& data) {
    if (!IsInBound(block, index)) return true;
    for (Vec2i c : block.cells) {
        Vec2i p = index + c;
        // Passing the block's own ID lets it be tested while it is still in Fill, for instance
        // when it shifts by one cell over part of its old place.
        if (IsFilled(data, p.x, p.y, block.ID, true)) return true;
    }
    return false;
}

bool GridUtility::IsAttachablePosition(const AssembleData& data, const Block2D& block, Vec2i targetIndex) {
    if (IsIntersecting(block, targetIndex, data)) return false;
    if (data.assembled2d.empty()) return true;
    for (Vec2i c : block.cells) {
        Vec2i p = targetIndex + c;
        // Only the four edge neighbours count, not diagonals. Out of range answers false here, so
        // the border of the grid is nothing to attach to.
        if (IsFilled(data, p.x - 1, p.y, block.ID, false) || IsFilled(data, p.x + 1, p.y, block.ID, false) ||
            IsFilled(data, p.x, p.y - 1, block.ID, false) || IsFilled(data, p.x, p.y + 1, block.ID, false)) {
            return true;
        }
    }
    return false;
}

Vec2i GridUtility::CurrentCanvasOffset() {
    return CurrentOffset();
}

Vec3 GridUtility::IndexToCanvasPos(Vec2i index) {
    const AssemblyGrid& grid = Grid();
    return Debug_IndexToCanvasPos(Pivot(grid), index, grid.CanvasCellSize);
}

Vec3 GridUtility::GetCanvasForward() {
    return -Pivot(Grid()).Forward();
}

Vec3 GridUtility::IndexToWorldPos(const Engine::Transform& pivotTransform, Vec2i index) {
    Vec2i o = CurrentOffset();
    float size = Grid().WorldCellSize;
    // Columns run along the pivot's forward and rows against its up. With offset (2, 1) and size
    // 0.5, cell (5, 3) lies 1.5 forward and 1 down.
    return pivotTransform.Position() + (size * static_cast<float>(index.x - o.x)) * pivotTransform.Forward() +
           (size * static_cast<float>(index.y - o.y)) * (-pivotTransform.Up());
}

Vec3 GridUtility::Debug_IndexToCanvasPos(const Engine::Transform& pivTrans, Vec2i index, float cellSize) {
    return AssemblyGrid::CanvasPosition(pivTrans, index, cellSize);
}

Vec3 GridUtility::Debug_IndexToWorldPos(const Engine::Transform& pivotTransform, Vec2i index,
                                        float cellSize) {
    return pivotTransform.Position() + (cellSize * static_cast<float>(index.x)) * pivotTransform.Forward() +
           (cellSize * static_cast<float>(index.y)) * (-pivotTransform.Up());
}

bool GridUtility::AddBlockToGrid(AssembleData& data, const Block2D& block, Vec2i topLeftIndex) {
    // All cells are checked before the first is written, so a refusal leaves no half-placed block.
    // Overlap is not checked here: an ID already in a cell is overwritten, so ask IsIntersecting
    // or IsAttachablePosition beforehand.
    for (Vec2i c : block.cells) {
        Vec2i p = topLeftIndex + c;
        if (!IsInGrid(p) || !data.Fill.Contains(p.y, p.x)) {
            Engine::Log::Error("block '" + block.Object().Name() + "' (ID " + std::to_string(block.ID) +
                               ") placed at (" + std::to_string(topLeftIndex.x) + ", " +
                               std::to_string(topLeftIndex.y) + ") would cover cell (" + std::to_string(p.x) +
                               ", " + std::to_string(p.y) + "), outside the grid; the placement is refused");
            return false;
        }
    }
    for (Vec2i c : block.cells)
        data.Fill.At(topLeftIndex.y + c.y, topLeftIndex.x + c.x) = block.ID;
    return true;
}

bool GridUtility::GetPlacedIndex(const AssembleData& data, const Block2D& block, Vec2i& index) {
    // ID 0 marks a free cell, so a block with that ID would match every empty one.
    if (block.cells.empty() || block.ID == 0) return false;
    bool found = false;
    Vec2i lowest(0);
    for (int32_t y = 0; y < data.Fill.rows; ++y) {
        for (int32_t x = 0; x < data.Fill.cols; ++x) {
            if (data.Fill.At(y, x) != block.ID) continue;
            lowest = found ? glm::min(lowest, Vec2i(x, y)) : Vec2i(x, y);
            found = true;
        }
    }
    if (!found) return false;
    // The footprint's smallest offsets land on the smallest covered column and row.
    Vec2i offsets = block.cells.front();
    for (Vec2i c : block.cells) {
        offsets = glm::min(offsets, c);
    }
    // Offsets (-1, 0) and (0, 0) covering cells (3, 2) and (4, 2) give lowest (3, 2) less (-1, 0),
    // which is index (4, 2).
    index = lowest - offsets;
    return true;
}

// Goes by ID over the whole table, so it needs no index and changes nothing for a block that
// covers no cell; assembled2d keeps its entry.
void GridUtility::RemoveFromGrid(AssembleData& data, const Block2D& block) {
    for (int32_t& v : data.Fill.cells) {
        if (v == block.ID) v = 0;
    }
}

void GridUtility::ClearGrid(AssembleData& data) {
    data.assembled2d.clear();
    std::fill(data.Fill.cells.begin(), data.Fill.cells.end(), 0);
}

int32_t GridUtility::GetBottomYIndex(const AssembleData& data) {
    // Starts at the last row and stops at the first filled cell, since the largest y is the lowest
    // row.
    for (int32_t y = data.Fill.rows - 1; y >= 0; --y) {
        for (int32_t x = 0; x < data.Fill.cols; ++x) {
            if (data.Fill.At(y, x) != 0) return y;
        }
    }
    Engine::Log::Info("Grid is empty");
    return 0;
}

float GridUtility::GetOffsetToWorldBottomY(const AssembleData& data) {
    // The added 1 reaches the bottom edge of the row: bottom row 3 with size 0.5 gives 2. An empty
    // grid counts as row 0 and gives one cell size.
    return Grid().WorldCellSize * static_cast<float>(GetBottomYIndex(data) + 1);
}

void GridUtility::Check(int32_t x, int32_t y, NeighbourSet& connected, const AssembleData& data) {
    if (!IsInGrid(x, y) || !data.Fill.Contains(y, x)) return;
    int32_t v = data.Fill.At(y, x);
    if (v != 0) Insert(connected, v);
}

NeighbourSet GridUtility::GetConnectedBlockIDs(const AssembleData& data, const Block2D& block) {
    NeighbourSet set;
    GetConnectedBlockIDs(data, block, set);
    return set;
}

void GridUtility::GetConnectedBlockIDs(const AssembleData& data, const Block2D& block, NeighbourSet& set) {
    set.clear();
    // The cells it was placed at: its 2D part may be held by a finger or on its way.
    Vec2i anchor;
    if (!GetPlacedIndex(data, block, anchor)) {
        anchor = CanvasPosToNearestCell(block.GetTransform().Position());
    }
    for (Vec2i c : block.cells) {
        Vec2i p = anchor + c;
        Check(p.x - 1, p.y, set, data);
        Check(p.x + 1, p.y, set, data);
        Check(p.x, p.y - 1, set, data);
        Check(p.x, p.y + 1, set, data);
    }
}

std::vector<Block2D*> GridUtility::GetSeparatedBlocks(const AssembleData& data) {
    std::vector<Block2D*> separated;
    GetSeparatedBlocks(data, separated);
    return separated;
}

void GridUtility::GetSeparatedBlocks(const AssembleData& data, std::vector<Block2D*>& separated) {
    separated.clear();
    // Kept between calls for their storage: a car checked mid-race allocates nothing.
    constexpr size_t kRoom = 64;
    static UnionFind forest = [] {
        UnionFind f;
        f.parent.reserve(kRoom);
        return f;
    }();
    static NeighbourSet neighbours = [] {
        NeighbourSet n;
        n.reserve(kRoom);
        return n;
    }();
    // The static forest still holds the last call's unions, so it is reset before any Unite.
    // Sharing it between calls also means this must not run on two threads at once.
    forest.Reset(static_cast<int32_t>(Singleton::Entities().Count<Block2D>()) + 1);
    Block2D* driver = nullptr;
    for (const auto& ref : data.assembled2d) {
        Block2D* b = ref.Get();
        if (!b) continue;
        // Ascending IDs, as the bit walk of a 32-bit mask would visit them.
        GetConnectedBlockIDs(data, *b, neighbours);
        // Joins the block with whatever touches it; chains follow from that, so if 1 touches 2 and
        // 2 touches 3, all three share a root.
        for (int32_t id : neighbours)
            forest.Unite(b->ID, id);
        if (b->BlockType == BlockType::Minifig) driver = b;
    }
    if (!driver) return;
    // Taken only after every union is done, since a later Unite may change a root.
    int32_t root = forest.Root(driver->ID);
    for (const auto& ref : data.assembled2d) {
        Block2D* b = ref.Get();
        if (b && forest.Root(b->ID) != root) separated.push_back(b);
    }
}

}  // namespace Fennel
