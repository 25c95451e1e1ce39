#pragma once
// A pop in then out: one scale movement with scaleInInfo to its end, then one
// with scaleOutInfo. Each record is read when its movement starts.

#include "kit/ui_animation/UIAnimScale.h"

namespace CommonFennelHC::UIAnimation {

class UIAnimScaleInOut : public UIAnimScale {
public:
    AnimInfo scaleInInfo = kPopIn;
    AnimInfo scaleOutInfo = kPopOut;

    template <class V>
    void Fields(V& v) {
        v("RectTran", RectTran);
        v("scaleInInfo", scaleInInfo);
        v("scaleOutInfo", scaleOutInfo);
    }

    using UIAnimScale::SetInfo;
    void SetInfo(const AnimInfo& inInfo, const AnimInfo& outInfo) {
        scaleInInfo = inInfo;
        scaleOutInfo = outInfo;
    }
    Engine::Routine Routine() override;

private:
    static Engine::Routine Run(Engine::Ref<UIAnimScaleInOut> self);
};

}  // namespace CommonFennelHC::UIAnimation
