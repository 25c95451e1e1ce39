/*
 * Shows one skin and turns a press into cbButton, while drags are handed to the DragArea higher
 * up. SetInfo sets the picture, lock state and equipped state in that order. A flag shared by the
 * pointer handlers and the click handler separates a press from a swipe.
 */
#include "kit/ui/PanelSkinButton.h"

#include "kit/ui/DragArea.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRawImage.h"
#include "engine/util/Delegate.h"

namespace CommonFennelHC::UI {
namespace {

void SetActive(const Engine::Ref<Engine::SceneObject>& o, bool active) {
    if (o) o->SetActive(active);
}

}  // namespace

void PanelSkinButton::Init() {
    if (button) button->AddListener(Engine::Delegate<void()>::Bind<&PanelSkinButton::onButton>(this));
}

void PanelSkinButton::SetInfo(const PanelSkinInfo::SkinInfo& info) {
    if (imageSkin) imageSkin->SetTexture(info.skinTexture);
    SetUnlock(info.isUnlock);
    // Must come after SetUnlock, because both write the two backgrounds and the last one wins. An
    // unlocked skin that is not equipped ends up with the lock background, no cover and a working
    // button.
    SetFocus(info.isEquip);
}

void PanelSkinButton::SetUnlock(bool isUnlock) {
    if (button) button->interactable = isUnlock;
    SetActive(objBackLock, !isUnlock);
    SetActive(objCover, !isUnlock);
    SetActive(objBackUnlock, isUnlock);
}

void PanelSkinButton::SetFocus(bool isFocus) {
    SetActive(objBackUnlock, isFocus);
    SetActive(objBackLock, !isFocus);
}

void PanelSkinButton::onButton() {
    if (dragged_) return;
    if (uiAnim) StartRoutine(uiAnim->Routine());
    if (cbButton) cbButton();
}

DragArea* PanelSkinButton::AreaAbove() const {
    // The search starts at the parent, and a button without one has no area to pass drags to.
    Engine::SceneObject* parent = Object().Parent();
    return parent ? parent->GetComponentInParent<DragArea>() : nullptr;
}

void PanelSkinButton::OnPointerDown(const Engine::PointerEvent&) {
    // Cleared at the next press rather than at the end of the drag, so a click that arrives after
    // OnEndDrag is still ignored.
    dragged_ = false;
}

void PanelSkinButton::OnBeginDrag(const Engine::PointerEvent& e) {
    dragged_ = true;
    if (DragArea* area = AreaAbove()) area->OnBeginDrag(e);
}

void PanelSkinButton::OnDrag(const Engine::PointerEvent& e) {
    if (DragArea* area = AreaAbove()) area->OnDrag(e);
}

void PanelSkinButton::OnEndDrag(const Engine::PointerEvent& e) {
    if (DragArea* area = AreaAbove()) area->OnEndDrag(e);
}

}  // namespace CommonFennelHC::UI
