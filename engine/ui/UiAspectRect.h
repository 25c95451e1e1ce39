#pragma once
// A second place for a UI element on wider screens: while the screen's width
// divided by its height is at least `minAspect`, the UiRect on the same object
// takes these anchors, position and size; below it, the ones it had before. One
// layout then serves portrait phones and square or landscape screens, and a
// window resized across the threshold moves the element back and forth.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Engine {

class UiAspectRect final : public Component {
public:
    UiAspectRect() { ReceiveFrameCallbacks(kUpdate); }

    float minAspect = 1.0f;
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f};

    template <class V>
    void Fields(V& v) {
        v("minAspect", minAspect);
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
    }

    // Puts the rect where the current screen shape wants it.
    void Apply();
    bool IsWide() const { return wide_; }

protected:
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }

private:
    struct Place {
        Vec2 anchorMin, anchorMax, anchoredPosition, sizeDelta;
    };
    Place narrow_{};
    bool wide_ = false;
};

}  // namespace Engine
