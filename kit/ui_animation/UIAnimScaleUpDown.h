#pragma once
// A pop up then down: one scale movement with scaleUpInfo to its end, then one
// with scaleDownInfo. Each record is read when its movement starts.

#include "kit/ui_animation/UIAnimScale.h"

namespace CommonFennelHC::UIAnimation {

class UIAnimScaleUpDown : public UIAnimScale {
public:
    AnimInfo scaleUpInfo = kPopIn;
    AnimInfo scaleDownInfo = kPopOut;

    template <class V>
    void Fields(V& v) {
        v("RectTran", RectTran);
        v("scaleUpInfo", scaleUpInfo);
        v("scaleDownInfo", scaleDownInfo);
    }

    using UIAnimScale::SetInfo;
    void SetInfo(const AnimInfo& upInfo, const AnimInfo& downInfo) {
        scaleUpInfo = upInfo;
        scaleDownInfo = downInfo;
    }
    Engine::Routine Routine() override;

private:
    static Engine::Routine Run(Engine::Ref<UIAnimScaleUpDown> self);
};

}  // namespace CommonFennelHC::UIAnimation
