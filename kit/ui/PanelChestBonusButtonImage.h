#pragma once
// A chest's picture, closed or open, with an idle wiggle that plays after a
// random pause and then every three seconds.

#include "kit/ui_animation/UIAnimBase.h"

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class SceneObject;
}

namespace CommonFennelHC::UI {

class PanelChestBonusButtonImage : public Engine::Component {
public:
    static constexpr float AnimFirstWaitMin = 0.3f;  // seconds
    static constexpr float AnimFirstWaitMax = 3.0f;  // seconds
    static constexpr float AnimInterval = 3.0f;      // seconds

    Engine::Ref<Engine::SceneObject> objImageOpen, objImageClose;
    Engine::Ref<UIAnimation::UIAnimBase> anim;  // the idle wiggle
    Engine::RoutineHandle routine;

    template <class V>
    void Fields(V& v) {
        v("objImageOpen", objImageOpen);
        v("objImageClose", objImageClose);
        v("anim", anim);
    }

    void Set(bool isOpen);
    // (Re)starts the idle animation; nothing while the picture is hidden.
    void StartAnim();
    // Stops it and turns the picture upright again.
    void StopAnim();

private:
    static Engine::Routine Idle(Engine::Ref<PanelChestBonusButtonImage> self);
};

}  // namespace CommonFennelHC::UI
