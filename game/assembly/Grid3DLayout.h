#pragma once
// The stock layout: slots in rows of Col, below the canvas.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Fennel {

class AssemblyGrid;

class Grid3DLayout : public Engine::Component {
public:
    Engine::Vec3 StartOffset{0.0f};  // local offset of slot 0
    int32_t Col = 1;                 // slots per row (at least 1)
    Engine::Vec2 CellSize{1.0f};     // slot size: x across, y down
    Engine::Vec2 Spacing{0.0f};      // gap between slots
    bool validate = false;           // re-lay the stock whenever the data is edited

    // Puts each child of blocksParent in its slot, in child order, with the stock look.
    void AlignItems(Engine::Transform& blocksParent);
    // Puts the children that start on the grid at their authored cell, with the grid look.
    void SetGridItems(Engine::Transform& blocksParent, const AssemblyGrid& grid);

    void OnEdited() override;

    template <class V>
    void Fields(V& v) {
        v("StartOffset", StartOffset);
        v("Col", Col, Engine::Within<int32_t>{1, 64});
        v("CellSize", CellSize);
        v("Spacing", Spacing);
        v("validate", validate);
    }
};

}  // namespace Fennel
