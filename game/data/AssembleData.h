#pragma once
// One car's occupancy: the blocks on its grid, which block covers each cell,
// where their 3D parts hang, and the parts thrown off in a wreck.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

#include <cstdint>
#include <vector>

namespace Fennel {

class Block2D;

// Fill[y, x]: the ID of the block covering cell (x, y), or 0; row first.
struct FillGrid {
    int32_t rows = 0;
    int32_t cols = 0;
    std::vector<int32_t> cells;

    void Reset(int32_t rowCount, int32_t colCount) {
        rows = rowCount < 0 ? 0 : rowCount;
        cols = colCount < 0 ? 0 : colCount;
        cells.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0);
    }
    bool Contains(int32_t y, int32_t x) const { return y >= 0 && y < rows && x >= 0 && x < cols; }
    int32_t& At(int32_t y, int32_t x) { return cells[static_cast<size_t>(y) * cols + x]; }
    int32_t At(int32_t y, int32_t x) const { return cells[static_cast<size_t>(y) * cols + x]; }
};

class AssembleData final : public Engine::Component {
public:
    std::vector<Engine::Ref<Block2D>> assembled2d;    // in order of placement
    FillGrid Fill;                                    // allocated at each level load
    Engine::Ref<Engine::Transform> WorldPivot;        // the 3D parts of placed blocks hang here
    std::vector<Engine::Ref<Block2D>> CrashedBlocks;  // thrown off in a wreck and still shown

    template <class V>
    void Fields(V& v) {
        v("WorldPivot", WorldPivot);
    }
};

}  // namespace Fennel
