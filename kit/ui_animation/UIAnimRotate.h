#pragma once
// Swings an element through a list of angles about the screen's forward axis:
// each frame it covers `coef` of the remaining turn, and it moves on to the next
// angle once within reachDiffDeg of the current one. There is no final snap:
// the element rests within reachDiffDeg of the last angle.

#include "kit/ui_animation/UIAnimBase.h"

#include <vector>

namespace CommonFennelHC::UIAnimation {

class UIAnimRotate : public UIAnimBase {
public:
    struct AnimInfo {
        float coef = 0.3f;                                   // fraction of the remaining turn per frame
        float reachDiffDeg = 3.0f;                           // degrees
        std::vector<float> rotateDegs{30.0f, -26.0f, 0.0f};  // target angles, degrees

        template <class V>
        void Fields(V& v) {
            v("coef", coef);
            v("reachDiffDeg", reachDiffDeg);
            v("rotateDegs", rotateDegs);
        }
    };

    template <class V>
    void Fields(V& v) {
        v("RectTran", RectTran);
        v("info", info_);
    }

    virtual AnimInfo info() const { return info_; }
    virtual void info(const AnimInfo& value) { info_ = value; }

    Engine::Routine Routine() override;
    // One turn to `deg` degrees.
    Engine::Routine corRotate(float deg);

private:
    static Engine::Routine RunAll(Engine::Ref<UIAnimRotate> self);
    static Engine::Routine RunOne(Engine::Ref<UIAnimRotate> self, float deg);

    AnimInfo info_;
};

}  // namespace CommonFennelHC::UIAnimation
