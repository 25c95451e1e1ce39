/*
 * Turns finger movement into strokes on the ground. A touch start creates a child object with its
 * own line strip, and later moves extend the newest strip, so moves are ignored until a touch has
 * begun. The points of the current stroke are also kept in a list that restarts with each stroke.
 */
#include "kit/DrawLine.h"

#include "engine/render/Camera.h"
#include "engine/render/LineStrip.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace CommonFennelHC {

bool DrawLine::Plane::Raycast(const Engine::Ray& r, float& enter) const {
    const float along = glm::dot(normal, r.direction);
    if (std::abs(along) < 1e-6f) {
        enter = 0.0f;
        return false;
    }
    // Solves normal . (origin + t * direction) = distance for t. From height 10 looking straight
    // down at y = 0: (0 - 10) / -1 = 10. Looking up gives -10, which is written to `enter` but
    // reported as no hit.
    enter = (distance - glm::dot(normal, r.origin)) / along;
    return enter > 0.0f;
}

void DrawLine::OnStart() {
    lineRendererList.clear();
    drawLinePosList_.clear();
    mTempPlane = Plane{Engine::Axis::Up, 0.0f};
    BeginCheck();
}

void DrawLine::OnOneTouchBegan(Engine::Vec3) {
    Engine::SceneObject& stroke = GetScene().CreateObject("Stroke", &GetTransform());
    auto& line = stroke.AddComponent<Engine::LineStrip>();
    lineRendererList.emplace_back(&line);
    line.SetPositionCount(0);
    line.material = lineMaterial;
    line.material.colour = lineColor;
    line.SetWidth(lineWidth, lineWidth);
    line.shadowBias = shadowBiass;
    drawLinePosList_.clear();
}

void DrawLine::OnOneTouchMoved(Engine::Vec3 pos) {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (camera == nullptr || lineRendererList.empty() || !lineRendererList.back()) return;
    ray = camera->RayFromScreen(Engine::Vec2(pos));
    Engine::LineStrip& line = *lineRendererList.back();
    line.SetPositionCount(line.PositionCount() + 1);
    if (mTempPlane.Raycast(ray, mDistance)) {
        Engine::Vec3 point = ray.GetPoint(mDistance);
        line.SetPosition(line.PositionCount() - 1, point);
        drawLinePosList_.push_back(point);
    }
}

}  // namespace CommonFennelHC
