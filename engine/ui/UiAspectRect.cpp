/*
 * Swaps a UiRect between two placements when the screen's aspect crosses minAspect, touching the
 * rect only at a crossing; wide_ starts false, so a narrow screen at start leaves it as it was.
 */
#include "engine/ui/UiAspectRect.h"

#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace Engine {

void UiAspectRect::Apply() {
    const bool wide = Screen::AspectRatio() >= minAspect;
    UiRect* rect = GetComponent<UiRect>();
    if (wide == wide_ || rect == nullptr) return;
    if (wide) {
        // Saved before the setters below overwrite these values, which the else branch later
        // restores.
        narrow_ = {rect->AnchorMin(), rect->AnchorMax(), rect->AnchoredPosition(), rect->SizeDelta()};
        rect->SetAnchors(anchorMin, anchorMax);
        rect->SetSizeDelta(sizeDelta);
        rect->SetAnchoredPosition(anchoredPosition);
    } else {
        rect->SetAnchors(narrow_.anchorMin, narrow_.anchorMax);
        rect->SetSizeDelta(narrow_.sizeDelta);
        rect->SetAnchoredPosition(narrow_.anchoredPosition);
    }
    wide_ = wide;
}

}  // namespace Engine
