#pragma once
// The grid of one canvas: its size, its geometry on the canvas and on the car,
// and the look of its lines. The grid of the chosen canvas is registered as the
// AssemblyGrid singleton when a level loads; every grid query reads it.

#include "core/IComponentData.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

#include <cstdint>

namespace Fennel {

class AssemblyGrid : public Engine::Component, public IComponentData {
public:
    static constexpr int32_t kMaxCells = 64;        // rows or columns at most
    static constexpr float kMinCellSize = 0.001f;   // scene units
    static constexpr float kMaxCellSize = 1000.0f;  // scene units
    static constexpr float kCanvasLift = 0.015f;    // scene units: canvas positions toward the camera

    float WorldCellSize = 1.0f;  // scene units: edge of one cell on the car
    int32_t Row = 0;
    int32_t Col = 0;
    // Canvas origin: top-left corner of cell (0, 0); right runs along the columns,
    // -up along the rows, -forward toward the GUI camera.
    Engine::Ref<Engine::Transform> CanvasPivotTransform;
    float CanvasCellSize = 1.0f;                    // scene units: edge of one cell on the canvas
    float LineWidth = 0.02f;                        // scene units
    Engine::Material GridLineMaterialThick;         // even-numbered lines
    Engine::Material GridLineMaterialThin;          // odd-numbered lines
    Engine::Ref<Engine::Transform> drawWorldPivot;  // debug drawing of the world grid only
    float canvasLineOffset = 0.0f;                  // scene units: extra lift of the lines toward the camera

    // Where cell `index` starts on a canvas of `cellSize` whose origin is `pivot`,
    // lifted toward the camera.
    static Engine::Vec3 CanvasPosition(const Engine::Transform& pivot, Engine::Vec2i index, float cellSize);
    // A line object under the grid, on the 3D canvas layer.
    Engine::SceneObject& CreateLine(bool isThin);
    // Lines through every grid point: rows, then columns; even ones thick, odd ones thin.
    void DrawGrid();

    template <class V>
    void Fields(V& v) {
        v("WorldCellSize", WorldCellSize, Engine::Within<float>{kMinCellSize, kMaxCellSize});
        v("Row", Row, Engine::Within<int32_t>{1, kMaxCells});
        v("Col", Col, Engine::Within<int32_t>{1, kMaxCells});
        v("CanvasPivotTransform", CanvasPivotTransform);
        v("CanvasCellSize", CanvasCellSize, Engine::Within<float>{kMinCellSize, kMaxCellSize});
        v("LineWidth", LineWidth);
        v("GridLineMaterialThick", GridLineMaterialThick);
        v("GridLineMaterialThin", GridLineMaterialThin);
        v("drawWorldPivot", drawWorldPivot);
        v("canvasLineOffset", canvasLineOffset);
    }

protected:
    void OnStart() override { DrawGrid(); }
};

}  // namespace Fennel
