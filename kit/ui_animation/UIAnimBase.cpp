/*
 * Looks the rect up on first need and keeps it in RectTran, so later calls reuse it.
 */
#include "kit/ui_animation/UIAnimBase.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace CommonFennelHC::UIAnimation {

Engine::UiRect* UIAnimBase::TargetRect() {
    if (!RectTran) RectTran = GetComponent<Engine::UiRect>();
    return RectTran.Get();
}

}  // namespace CommonFennelHC::UIAnimation
