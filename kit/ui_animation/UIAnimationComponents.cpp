/*
 * Enters the UI animations in the component registry, with the base types through which a
 * reference may also find them. UIAnimBase itself is not entered: its Routine() is pure virtual,
 * so no instance can be made.
 */
#include "kit/ui_animation/UIAnimationComponents.h"

#include "kit/ui_animation/UIAnimFade.h"
#include "kit/ui_animation/UIAnimRotate.h"
#include "kit/ui_animation/UIAnimScaleDown.h"
#include "kit/ui_animation/UIAnimScaleIn.h"
#include "kit/ui_animation/UIAnimScaleInOut.h"
#include "kit/ui_animation/UIAnimScaleOut.h"
#include "kit/ui_animation/UIAnimScaleUp.h"
#include "kit/ui_animation/UIAnimScaleUpDown.h"

#include "engine/scene/ComponentRegistry.h"

namespace CommonFennelHC::UIAnimation {
namespace {

template <class T>
void RegisterScale(Engine::ComponentRegistry& registry, const char* name) {
    // The template keyword tells the compiler that AlsoAs is a member template, as the object's
    // type depends on T.
    registry.Register<T>(name).template AlsoAs<T, UIAnimBase>().template AlsoAs<T, UIAnimScale>();
}

}  // namespace

void RegisterUIAnimationComponents(Engine::ComponentRegistry& registry) {
    registry.Register<UIAnimFade>("UIAnimFade").AlsoAs<UIAnimFade, UIAnimBase>();
    registry.Register<UIAnimRotate>("UIAnimRotate").AlsoAs<UIAnimRotate, UIAnimBase>();
    // Needs no second AlsoAs, as UIAnimScale is already its own registered type.
    registry.Register<UIAnimScale>("UIAnimScale").AlsoAs<UIAnimScale, UIAnimBase>();
    RegisterScale<UIAnimScaleIn>(registry, "UIAnimScaleIn");
    RegisterScale<UIAnimScaleUp>(registry, "UIAnimScaleUp");
    RegisterScale<UIAnimScaleOut>(registry, "UIAnimScaleOut");
    RegisterScale<UIAnimScaleDown>(registry, "UIAnimScaleDown");
    RegisterScale<UIAnimScaleInOut>(registry, "UIAnimScaleInOut");
    RegisterScale<UIAnimScaleUpDown>(registry, "UIAnimScaleUpDown");
}

}  // namespace CommonFennelHC::UIAnimation
