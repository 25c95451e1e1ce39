#pragma once
// A scale pop that shrinks: a UIAnimScale with its own record.

#include "kit/ui_animation/UIAnimScale.h"

namespace CommonFennelHC::UIAnimation {

class UIAnimScaleDown : public UIAnimScale {
public:
    template <class V>
    void Fields(V& v) {
        v("RectTran", RectTran);
        v("info", own_);
    }

    AnimInfo info() const override { return own_; }
    void info(const AnimInfo& value) override { own_ = value; }

private:
    AnimInfo own_ = kPopOut;
};

}  // namespace CommonFennelHC::UIAnimation
