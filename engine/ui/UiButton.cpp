/*
 * Turns pointer events into listener calls and a tint, both decided by the same walk up the
 * parents through their canvas groups.
 */
#include "engine/ui/UiButton.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace Engine {

bool UiButton::IsInteractable() const {
    if (!interactable) return false;
    for (const SceneObject* o = &Object(); o != nullptr; o = o->Parent()) {
        const CanvasGroup* g = o->GetComponent<CanvasGroup>();
        // A group that is inactive or disabled blocks nothing; the walk begins at the button's own
        // object.
        if (g && g->IsActiveAndEnabled() && !g->interactable) return false;
    }
    return true;
}

void UiButton::Click() {
    if (!IsInteractable()) return;
    listeners_.Raise();
}

Rgba UiButton::CurrentTint() const {
    if (!IsInteractable()) return disabledTint;
    return pressed_ ? pressedTint : normalTint;
}

void UiButton::OnPointerDown(const PointerEvent&) {
    // Recorded even while not interactable, since CurrentTint checks that first.
    pressed_ = true;
}
void UiButton::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
}
void UiButton::OnPointerClick(const PointerEvent&) {
    Click();
}

}  // namespace Engine
