#pragma once
// One skin of a page. A locked skin is not interactable and shows the lock
// background and cover; an equipped skin shows the unlock background. Drags
// that start on the button are passed on to the DragArea above it, so a page
// can be swiped anywhere; a press that turned into a drag is not a press (the
// pointer clicks whatever it is released over, and a swipe carries the button
// along under the finger).

#include "kit/ui/PanelSkinInfo.h"
#include "kit/ui_animation/UIAnimBase.h"

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>

namespace Engine {
class SceneObject;
class UiButton;
class UiRawImage;
}  // namespace Engine

namespace CommonFennelHC::UI {

class DragArea;

class PanelSkinButton : public Engine::Component {
public:
    Engine::Ref<Engine::UiButton> button;
    Engine::Ref<Engine::SceneObject> objBackLock, objBackUnlock;
    Engine::Ref<Engine::UiRawImage> imageSkin;
    Engine::Ref<Engine::SceneObject> objCover;
    Engine::Ref<UIAnimation::UIAnimBase> uiAnim;  // played on press
    std::function<void()> cbButton;

    template <class V>
    void Fields(V& v) {
        v("button", button);
        v("objBackLock", objBackLock);
        v("objBackUnlock", objBackUnlock);
        v("imageSkin", imageSkin);
        v("objCover", objCover);
        v("uiAnim", uiAnim);
    }

    void Init();
    void SetInfo(const PanelSkinInfo::SkinInfo& info);
    void SetUnlock(bool isUnlock);
    void SetFocus(bool isFocus);

    void OnPointerDown(const Engine::PointerEvent& e) override;
    void OnBeginDrag(const Engine::PointerEvent& e) override;
    void OnDrag(const Engine::PointerEvent& e) override;
    void OnEndDrag(const Engine::PointerEvent& e) override;

private:
    void onButton();
    DragArea* AreaAbove() const;

    bool dragged_ = false;
};

}  // namespace CommonFennelHC::UI
