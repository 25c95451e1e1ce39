#pragma once

namespace Engine {

class ComponentRegistry;

// Registers Canvas, CanvasScaler, CanvasGroup, UiRect, UiAspectRect, UiSafeArea, UiRectMask, UiImage,
// UiRawImage, UiText and UiButton under those names, with all their data fields.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace Engine
