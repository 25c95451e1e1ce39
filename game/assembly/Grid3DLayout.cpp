/*
 * Moves blocks to one of two places: rows of stock slots measured from this object's own
 * transform, or the grid cells they are authored to start in. Each pass writes world positions,
 * then sets the look through SetUi, false for stock and true for the grid. AlignItems moves every
 * child, so for the same parent SetGridItems has to come after it.
 */
#include "game/assembly/Grid3DLayout.h"

#include "core/PlayerBlocksParent.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "game/assembly/GridUtility.h"
#include "game/data/AssemblyGrid.h"
#include "game/data/Block2D.h"

#include <vector>

namespace Fennel {

void Grid3DLayout::AlignItems(Engine::Transform& blocksParent) {
    int32_t columns = Col;
    if (columns < 1) {
        Engine::Log::Error("Grid3DLayout '" + Object().Name() + "': Col is " + std::to_string(Col) +
                           ", at least 1 is needed; laying the stock out in one column");
        columns = 1;
    }
    // A copy: laying out does not re-parent, but a block's look change may run code.
    std::vector<Engine::Transform*> children = blocksParent.Children();
    for (size_t k = 0; k < children.size(); ++k) {
        // With Col 4, child 6 goes to row 1, column 2. A child without a Block2D still takes up a
        // slot.
        int32_t row = static_cast<int32_t>(k) / columns, column = static_cast<int32_t>(k) % columns;
        // Rows step downward, so a positive StartOffset.y lowers the stock; with CellSize.y 1 and
        // Spacing.y 0.5, row 2 lies 3 units below row 0.
        Engine::Vec3 local =
            Engine::Vec3(0.0f, -1.0f, 0.0f) * (StartOffset.y + (CellSize.y + Spacing.y) * float(row)) +
            Engine::Vec3(1.0f, 0.0f, 0.0f) * (StartOffset.x + (CellSize.x + Spacing.x) * float(column)) +
            Engine::Vec3(0.0f, 0.0f, 1.0f) * StartOffset.z;
        children[k]->SetPosition(GetTransform().LocalToWorld(local));
        if (Block2D* block = children[k]->Object().GetComponent<Block2D>()) block->SetUi(false);
    }
}

void Grid3DLayout::SetGridItems(Engine::Transform& blocksParent, const AssemblyGrid& grid) {
    const Engine::Transform& pivot =
        grid.CanvasPivotTransform ? *grid.CanvasPivotTransform : grid.GetTransform();
    std::vector<Engine::Transform*> children = blocksParent.Children();
    for (Engine::Transform* child : children) {
        Block2D* block = child->Object().GetComponent<Block2D>();
        if (!block || !block->InitOnGrid) continue;
        child->SetPosition(
            GridUtility::Debug_IndexToCanvasPos(pivot, block->InitialIndex, grid.CanvasCellSize));
        block->SetUi(true);
    }
}

void Grid3DLayout::OnEdited() {
    if (!validate) return;
    if (PlayerBlocksParent* parent = GetScene().FindObjectOfType<PlayerBlocksParent>(true)) {
        AlignItems(parent->GetTransform());
    }
}

}  // namespace Fennel
