/*
 * Runs a reward pop-up whose input cover and contents are switched on and off together, except
 * during a delayed show, when the cover comes up first. Init has to run once to hook the button
 * and hide both parts. Show then stores the callback that a press hands control to.
 */
#include "kit/ui/PanelRewardGet.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRawImage.h"
#include "engine/ui/UiText.h"
#include "engine/util/Delegate.h"

#include <string>

namespace CommonFennelHC::UI {
namespace {

void SetActive(const Engine::Ref<Engine::SceneObject>& o, bool active) {
    if (o) o->SetActive(active);
}

}  // namespace

void PanelRewardGet::Init() {
    if (button) {
        // Scene data cannot add click listeners, so every one here came from code.
        button->RemoveAllListeners();
        button->AddListener(Engine::Delegate<void()>::Bind<&PanelRewardGet::onButton>(this));
    }
    SetActiveUIs(false);
}

void PanelRewardGet::SetActiveUIs(bool active) {
    SetActive(inputCover, active);
    SetActive(contentsParent, active);
}

void PanelRewardGet::Show(TexturePtr texture, int count, Callback cbNextBtn) {
    SetActiveUIs(true);
    cb = std::move(cbNextBtn);
    if (image) image->SetTexture(std::move(texture));
    // A count of 3 is written as "3", while 1, 0 or a negative count clears the text.
    if (text) text->SetText(count >= 2 ? std::to_string(count) : "");
}

Engine::Routine PanelRewardGet::CorShow(TexturePtr texture, int count, Callback cbNextBtn, float delay) {
    return ShowLater(this, std::move(texture), count, std::move(cbNextBtn), delay);
}

Engine::Routine PanelRewardGet::ShowLater(Engine::Ref<PanelRewardGet> self, TexturePtr texture, int count,
                                          Callback cbNextBtn, float delay) {
    if (!self) co_return;
    // The cover goes up before the wait, so input is blocked while the contents are still hidden.
    SetActive(self->inputCover, true);
    SetActive(self->contentsParent, false);
    co_await Engine::Wait(delay);
    // The component may be destroyed during the wait, so the reference is tested again.
    if (self) self->Show(std::move(texture), count, std::move(cbNextBtn));
}

void PanelRewardGet::onButton() {
    SetActiveUIs(false);
    // An empty callback just closes the pop-up.
    if (cb) cb();
}

}  // namespace CommonFennelHC::UI
