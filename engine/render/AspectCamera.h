#pragma once
// Other settings for the camera on its object on wider screens: while the
// screen's width divided by its height is at least `minAspect`, the camera draws
// into this part of the screen (fractions, as Camera's) and, when
// `orthographicSize` is above 0, with that size; below the threshold, with what
// it had before, as it has while this component is disabled. Lets a landscape
// screen put the 3D view beside a larger panel.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Engine {

class AspectCamera final : public Component {
public:
    AspectCamera() { ReceiveFrameCallbacks(kUpdate); }

    float minAspect = 1.0f;
    Vec2 viewportPosition{0.0f};
    Vec2 viewportSize{1.0f};
    float orthographicSize = 0.0f;  // 0: the camera's own

    template <class V>
    void Fields(V& v) {
        v("minAspect", minAspect);
        v("viewportPosition", viewportPosition);
        v("viewportSize", viewportSize);
        v("orthographicSize", orthographicSize);
    }

    // Gives the camera the settings the current screen shape wants.
    void Apply();

protected:
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }
    void OnDisable() override { Switch(false); }

private:
    void Switch(bool wide);

    Vec2 narrowPosition_{0.0f};
    Vec2 narrowSize_{1.0f};
    float narrowOrthographicSize_ = 0.0f;
    bool wide_ = false;
};

}  // namespace Engine
