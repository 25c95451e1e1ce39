#pragma once
// A scale pop that grows: a UIAnimScale with its own record.

#include "kit/ui_animation/UIAnimScale.h"

namespace CommonFennelHC::UIAnimation {

class UIAnimScaleUp : public UIAnimScale {
public:
    template <class V>
    void Fields(V& v) {
        v("RectTran", RectTran);
        v("info", own_);
    }

    AnimInfo info() const override { return own_; }
    void info(const AnimInfo& value) override { own_ = value; }

private:
    AnimInfo own_ = kPopIn;
};

}  // namespace CommonFennelHC::UIAnimation
