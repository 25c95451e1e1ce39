/*
 * Runs one scale movement per call, reading the record through info() and stepping a local scale
 * that is written to all three axes.
 */
#include "kit/ui_animation/UIAnimScale.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace CommonFennelHC::UIAnimation {

Engine::Routine UIAnimScale::Routine() {
    return RunInfo(this);
}

Engine::Routine UIAnimScale::corScale(float goalScale, float delta, float addDelta) {
    return Move(this, goalScale, delta, addDelta);
}

Engine::Routine UIAnimScale::RunInfo(Engine::Ref<UIAnimScale> self) {
    if (!self) co_return;
    const AnimInfo i = self->info();
    co_await self->corScale(i.goalScale, i.delta, i.addDelta);
}

Engine::Routine UIAnimScale::Move(Engine::Ref<UIAnimScale> self, float goalScale, float delta,
                                  float addDelta) {
    if (!self) co_return;
    Engine::Ref<Engine::UiRect> rect = self->TargetRect();
    if (!rect) co_return;
    float scale = rect->GetTransform().LocalScale().x;
    const bool up = delta > 0.0f;
    for (bool first = true;; first = false) {
        if (!rect) co_return;
        Engine::Transform& t = rect->GetTransform();
        // Popping out from 1.26 with kPopOut reaches 1.022, then 0.948 for one frame, and the next
        // pass snaps to 1.
        if (!first && (up ? scale > goalScale : scale < goalScale)) {
            t.SetLocalScale(Engine::Vec3(goalScale));
            co_return;
        }
        scale += delta;
        delta += addDelta;
        // Popping in from 1 with kPopIn gives 1.06 up to 1.225 in six frames; on the seventh pass
        // the step becomes -0.003, so the scale jumps to 1.26.
        if (up ? delta < 0.0f : delta > 0.0f) {
            t.SetLocalScale(Engine::Vec3(goalScale));
            co_return;
        }
        t.SetLocalScale(Engine::Vec3(scale));
        co_await Engine::NextFrame();
    }
}

}  // namespace CommonFennelHC::UIAnimation
