/*
 * Places grid corners on a canvas and draws the grid as two-point line strips. DrawGrid gets its
 * end points from CanvasPosition and its objects from CreateLine, which parents them to the grid.
 */
#include "game/data/AssemblyGrid.h"

#include "core/Definitions.h"
#include "engine/render/LineStrip.h"
#include "engine/scene/Scene.h"

namespace Fennel {

Engine::Vec3 AssemblyGrid::CanvasPosition(const Engine::Transform& pivot, Engine::Vec2i index,
                                          float cellSize) {
    // Index (2, 1) with cellSize 0.5 lies 1.0 along right and 0.5 down from the pivot, before the
    // lift.
    return pivot.Position() + (cellSize * static_cast<float>(index.x)) * pivot.Right() +
           (cellSize * static_cast<float>(index.y)) * (-pivot.Up()) + kCanvasLift * (-pivot.Forward());
}

Engine::SceneObject& AssemblyGrid::CreateLine(bool isThin) {
    Engine::SceneObject& o = Engine::CreateObject("line", &GetTransform());
    o.SetLayer(Definitions::Layer_Canvas3D);
    Engine::LineStrip& line = o.AddComponent<Engine::LineStrip>();
    line.SetPositionCount(2);
    line.SetWidth(LineWidth, LineWidth);
    line.material = isThin ? GridLineMaterialThin : GridLineMaterialThick;
    return o;
}

// Each call adds Row + Col + 2 new line objects and removes none.
void AssemblyGrid::DrawGrid() {
    const Engine::Transform& pivot = CanvasPivotTransform ? *CanvasPivotTransform : GetTransform();
    const Engine::Vec3 lift = -pivot.Forward() * canvasLineOffset;
    auto point = [&](int32_t x, int32_t y) { return CanvasPosition(pivot, {x, y}, CanvasCellSize) + lift; };
    auto line = [&](int32_t i, Engine::Vec3 from, Engine::Vec3 to) {
        Engine::LineStrip* strip = CreateLine(i % 2 == 1).GetComponent<Engine::LineStrip>();
        strip->SetPosition(0, from);
        strip->SetPosition(1, to);
    };
    for (int32_t i = 0; i <= Row; ++i)
        line(i, point(0, i), point(Col, i));
    for (int32_t i = 0; i <= Col; ++i)
        line(i, point(i, 0), point(i, Row));
}

}  // namespace Fennel
