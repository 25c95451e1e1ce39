/*
 * Turns a rect through a copied list of absolute angles, one awaited turn after another, each
 * easing by a fixed fraction per frame.
 */
#include "kit/ui_animation/UIAnimRotate.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace CommonFennelHC::UIAnimation {
namespace {

// Normalised linear interpolation along the shorter arc.
Engine::Quat Nlerp(const Engine::Quat& from, Engine::Quat to, float t) {
    // A quaternion and its negation are the same rotation; flipping the sign keeps the blend on
    // the shorter arc.
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace

Engine::Routine UIAnimRotate::Routine() {
    return RunAll(this);
}

Engine::Routine UIAnimRotate::corRotate(float deg) {
    return RunOne(this, deg);
}

Engine::Routine UIAnimRotate::RunAll(Engine::Ref<UIAnimRotate> self) {
    if (!self) co_return;
    const std::vector<float> degs = self->info().rotateDegs;
    for (float deg : degs) {
        if (!self) co_return;
        co_await self->corRotate(deg);
    }
}

Engine::Routine UIAnimRotate::RunOne(Engine::Ref<UIAnimRotate> self, float deg) {
    if (!self) co_return;
    Engine::Ref<Engine::UiRect> rect = self->TargetRect();
    if (!rect) co_return;
    const AnimInfo i = self->info();
    Engine::Quat rotation = rect->GetTransform().Rotation();
    const Engine::Quat target = Engine::AngleAxis(deg, Engine::Axis::Forward);
    // With coef 0.3, a 30 degree turn leaves about 21, 14.7, 10.3, 7.2, 5, 3.5 and 2.5 degrees, so
    // it ends after seven frames at the default threshold of 3.
    while (rect && Engine::Angle(rotation, target) > i.reachDiffDeg) {
        rotation = Nlerp(rotation, target, i.coef);
        rect->GetTransform().SetRotation(rotation);
        co_await Engine::NextFrame();
    }
}

}  // namespace CommonFennelHC::UIAnimation
