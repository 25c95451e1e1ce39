#pragma once
// The offer of more keys for watching an ad: the ad button pops in first, and
// the "no thanks" button fades in DelayNoThanksButtonAppear seconds after the
// pop has ended. Pressing either only reports to the owner's callbacks.

#include "kit/ui/AdRewardButton.h"
#include "kit/ui/CoinEmojiButton.h"
#include "kit/ui_animation/UIAnimFade.h"
#include "kit/ui_animation/UIAnimScaleInOut.h"

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>

namespace Engine {
class UiRect;
}

namespace CommonFennelHC::UI {

class AdRewardUIUnit : public Engine::Component {
public:
    using Callback = std::function<void()>;
    using ScaleInfo = UIAnimation::UIAnimScale::AnimInfo;
    static constexpr float DelayNoThanksButtonAppear = 1.46f;  // seconds

    Engine::Ref<AdRewardButton> adRewardButton;
    Engine::Ref<CoinEmojiButton> noThanksButton;
    Engine::Ref<UIAnimation::UIAnimScaleInOut> animAdRewardButton;
    Engine::Ref<Engine::UiRect> rectTranRewardButton;
    Engine::Ref<UIAnimation::UIAnimFade> animNoThanksButton;
    Callback cbButtonPlayAd, cbButtonNoThanks;
    ScaleInfo scaleInInfo{1.26f, 0.09f, -0.0025f};
    ScaleInfo scaleOutInfo{1.0f, -0.01f, -0.0025f};

    template <class V>
    void Fields(V& v) {
        v("adRewardButton", adRewardButton);
        v("noThanksButton", noThanksButton);
        v("animAdRewardButton", animAdRewardButton);
        v("rectTranRewardButton", rectTranRewardButton);
        v("animNoThanksButton", animNoThanksButton);
        v("scaleInInfo", scaleInInfo);
        v("scaleOutInfo", scaleOutInfo);
    }

    // Connects the two buttons and hands the pop records to the ad button's animation.
    void Init();
    void Init(Callback cbAdWatchBtnPush, Callback cbNoThanksBtnPush);
    void SetBtnPushCallbacks(Callback cbAdWatchBtnPush, Callback cbNoThanksBtnPush);
    void SetInteractable(bool interactable);
    void SetActive(bool active);
    void SetActiveUIs(bool active);
    void SetCoinCount(int adWatchCount, int noThanksCount);
    // The appearance: both buttons hidden for `delay` seconds, the ad button pops
    // from half size, then the no-thanks button fades in.
    Engine::Routine CorDisplay(float delay = 0.0f);

    AdRewardButton* AdRewardButtonOf() const { return adRewardButton.Get(); }
    CoinEmojiButton* NoThanksButton() const { return noThanksButton.Get(); }

    void onButtonPlayAd();
    void onButtonNoThanks();

private:
    static Engine::Routine Display(Engine::Ref<AdRewardUIUnit> self, float delay);
};

}  // namespace CommonFennelHC::UI
