#pragma once
// One canvas layout variant, and the registered holder of all of them.

#include "core/ComponentDataBehaviour.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/data/AssemblyGrid.h"

#include <vector>

namespace Fennel {

class Canvas3D : public Engine::Component {
public:
    float ItemStockScaleFactor = 0.8f;  // stock scale relative to grid scale
    Engine::Ref<AssemblyGrid> Grid;     // taken from the same object at creation
    // The cell of this canvas's grid that authored cell (0, 0) stands for.
    Engine::Vec2i InitIndexOffset{0};

    template <class V>
    void Fields(V& v) {
        v("ItemStockScaleFactor", ItemStockScaleFactor);
        v("InitIndexOffset", InitIndexOffset);
    }

protected:
    void OnCreate() override { Grid = GetComponent<AssemblyGrid>(); }
};

class Canvas3DGroup : public ComponentDataBehaviour {
public:
    std::vector<Engine::Ref<Canvas3D>> canvasList;
    // Per variant, the width / height below which it is chosen; same order as canvasList.
    std::vector<float> MaxAspectRatio;
    Engine::Ref<Canvas3D> CurrentCanvas;  // chosen at level load

    template <class V>
    void Fields(V& v) {
        v("canvasList", canvasList);
        v("MaxAspectRatio", MaxAspectRatio);
    }
};

}  // namespace Fennel
