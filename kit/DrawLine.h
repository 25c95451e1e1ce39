#pragma once
// Draws finger strokes on the ground: each touch starts a new line strip under
// this object, and every movement adds the point where the camera ray through
// the finger meets the plane y = 0. Strokes stay for the component's life.

#include "kit/TouchManager.h"

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Ray.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace Engine {
class LineStrip;
}

namespace CommonFennelHC {

class DrawLine : public TouchManager {
public:
    // A plane `normal` . p = distance.
    struct Plane {
        Engine::Vec3 normal{0.0f, 1.0f, 0.0f};
        float distance = 0.0f;
        // The distance along the ray to the plane; false when the ray runs parallel or away.
        bool Raycast(const Engine::Ray& ray, float& enter) const;
    };

    float lineWidth = 0.1f;  // scene units, start and end
    Engine::Material lineMaterial{Engine::Rgba{}, "", false, Engine::BlendMode::Opaque, true};
    Engine::Rgba lineColor;
    float shadowBiass = 0.0f;

    std::vector<Engine::Ref<Engine::LineStrip>> lineRendererList;  // one per stroke, oldest first
    Engine::Ray ray;                                               // the last camera ray
    Engine::RaycastHit hit;                                        // kept for subclasses
    Plane mTempPlane;
    float mDistance = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("lineWidth", lineWidth);
        v("lineMaterial", lineMaterial);
        v("lineColor", lineColor);
        v("shadowBiass", shadowBiass);
    }

    // The ground points of the current stroke.
    const std::vector<Engine::Vec3>& drawLinePosList() const { return drawLinePosList_; }

    void OnOneTouchBegan(Engine::Vec3 pos) override;
    void OnOneTouchMoved(Engine::Vec3 pos) override;

protected:
    void OnStart() override;

private:
    std::vector<Engine::Vec3> drawLinePosList_;
};

}  // namespace CommonFennelHC
