#pragma once
// Scale pops. One movement takes the element's uniform scale from where it is
// toward goalScale by `delta` per frame, `delta` changing by `addDelta` per
// frame. Moving up (delta > 0) with a negative addDelta slows down and snaps to
// the goal when the step would turn back; moving down with a negative addDelta
// speeds up and snaps to the goal one frame after passing it. The record is read
// through the virtual info(), so subclasses keep their own defaults.

#include "kit/ui_animation/UIAnimBase.h"

namespace CommonFennelHC::UIAnimation {

class UIAnimScale : public UIAnimBase {
public:
    struct AnimInfo {
        float goalScale = 1.26f;
        float delta = 0.06f;       // scale per frame
        float addDelta = -0.009f;  // change of the step per frame

        template <class V>
        void Fields(V& v) {
            v("goalScale", goalScale);
            v("delta", delta);
            v("addDelta", addDelta);
        }
    };
    static constexpr AnimInfo kPopIn{1.26f, 0.06f, -0.009f};
    static constexpr AnimInfo kPopOut{1.0f, -0.004f, -0.01f};

    template <class V>
    void Fields(V& v) {
        v("RectTran", RectTran);
        v("info", info_);
    }

    virtual AnimInfo info() const { return info_; }
    virtual void info(const AnimInfo& value) { info_ = value; }
    void SetInfo(const AnimInfo& value) { info(value); }

    Engine::Routine Routine() override;
    virtual Engine::Routine corScale(float goalScale, float delta, float addDelta);

private:
    static Engine::Routine RunInfo(Engine::Ref<UIAnimScale> self);
    static Engine::Routine Move(Engine::Ref<UIAnimScale> self, float goalScale, float delta, float addDelta);

    AnimInfo info_;
};

}  // namespace CommonFennelHC::UIAnimation
