#pragma once
// One chest of the grid. Its closed button sits over the reward picture and
// count; opening plays the push animation, switches the picture to open and
// then hides the button, uncovering the reward.

#include "kit/ui/PanelChestBonusButtonImage.h"
#include "kit/ui/PanelChestBonusInfo.h"
#include "kit/ui_animation/UIAnimBase.h"

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>

namespace Engine {
class UiButton;
class UiRawImage;
class UiText;
}  // namespace Engine

namespace CommonFennelHC::UI {

class PanelChestBonusButton : public Engine::Component {
public:
    Engine::Ref<Engine::UiButton> button;
    Engine::Ref<PanelChestBonusButtonImage> chestImage;
    Engine::Ref<Engine::UiRawImage> imageReward;
    Engine::Ref<Engine::UiText> text;
    Engine::Ref<UIAnimation::UIAnimBase> animPush;
    std::function<void()> cbButton;
    float openWait = 0.1f;    // seconds from the push animation to the open picture
    float openedWait = 0.2f;  // seconds from the open picture to hiding the button

    template <class V>
    void Fields(V& v) {
        v("button", button);
        v("chestImage", chestImage);
        v("imageReward", imageReward);
        v("text", text);
        v("animPush", animPush);
        v("openWait", openWait);
        v("openedWait", openedWait);
    }

    void Init();
    // Closed, shown and interactable again.
    void Setup();
    void StartAnim();
    void StopAnim();
    // The reward this chest reveals; the count is shown only from 2 on.
    void InsertInfo(const PanelChestBonusInfo::ChestInfo& info);
    void SetIntercactable(bool interactable);

private:
    void onButton();
    static Engine::Routine Opening(Engine::Ref<PanelChestBonusButton> self);
};

}  // namespace CommonFennelHC::UI
