/*
 * Stretches the UI rect on the same object over its parent and insets it to the screen's safe
 * area, writing anchors and offsets only where they differ.
 */
#include "engine/ui/UiSafeArea.h"

#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace Engine {

void UiSafeArea::Apply() {
    UiRect* rect = GetComponent<UiRect>();
    const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!canvas) return;
    const float scale = canvas->ScaleFactor();
    const Vec4 safe = Screen::SafeArea();
    const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    const Vec2 min = Vec2(safe.x, safe.y) / scale;
    // Negative because it points inward: on a 1000 pixel wide screen whose safe area ends at 960,
    // scale 2 gives -20.
    const Vec2 max = -(screen - Vec2(safe.x + safe.z, safe.y + safe.w)) / scale;
    if (rect->AnchorMin() != Vec2(0.0f) || rect->AnchorMax() != Vec2(1.0f))
        rect->SetAnchors(Vec2(0.0f), Vec2(1.0f));
    if (rect->OffsetMin() != min) rect->SetOffsetMin(min);
    if (rect->OffsetMax() != max) rect->SetOffsetMax(max);
}

}  // namespace Engine
