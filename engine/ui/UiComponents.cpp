/*
 * Enters the UI component types in a registry, each under a string that is kept apart from its C++
 * class name, so renaming a class does not change the registered name.
 */
#include "engine/ui/UiComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiAspectRect.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRawImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiSafeArea.h"
#include "engine/ui/UiText.h"

namespace Engine {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<UiRect>("UiRect");
    registry.Register<UiAspectRect>("UiAspectRect");
    registry.Register<UiSafeArea>("UiSafeArea");
    registry.Register<UiRectMask>("UiRectMask");
    // The three types that derive from UiGraphic are also entered under that base; a new drawing
    // element needs the same second step to match them.
    registry.Register<UiImage>("UiImage").AlsoAs<UiImage, UiGraphic>();
    registry.Register<UiRawImage>("UiRawImage").AlsoAs<UiRawImage, UiGraphic>();
    registry.Register<UiText>("UiText").AlsoAs<UiText, UiGraphic>();
    registry.Register<UiButton>("UiButton");
}

}  // namespace Engine
