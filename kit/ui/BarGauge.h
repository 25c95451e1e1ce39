#pragma once
// A horizontal bar revealed by a mask whose right inset hides the unfilled part,
// with a cursor that travels from a begin marker to an end marker. The geometry
// is measured once, before the first frame.

#include "engine/math/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>

namespace Engine {
class UiImage;
class UiRect;
}  // namespace Engine

namespace CommonFennelHC::UI {

class BarGauge : public Engine::Component {
public:
    Engine::Ref<Engine::UiImage> imageProgress;  // the fill; not driven by code
    Engine::Ref<Engine::UiRect> rectTranMask;
    Engine::Ref<Engine::UiRect> tranCursor;
    Engine::Ref<Engine::UiRect> tranCursorBegin, tranCursorEnd;  // the cursor's places at 0 and at 1

    float distCursor = 0.0f;  // world x from the begin marker to the end marker
    float widthMask = 0.0f;   // the mask's full width
    float rate = 0.0f;        // the level last set, 0..1
    Engine::Vec2 cursorPos{0.0f};
    float preProgress = 0.0f;  // the mask's right inset after the last animated set

    template <class V>
    void Fields(V& v) {
        v("imageProgress", imageProgress);
        v("rectTranMask", rectTranMask);
        v("tranCursor", tranCursor);
        v("tranCursorBegin", tranCursorBegin);
        v("tranCursorEnd", tranCursorEnd);
    }

    void Set(float value);
    // Animates to `value` over `sec` seconds, the mask starting from where the
    // last animated set left it (an empty bar at first).
    Engine::Routine Set(float value, float sec);
    void setRectTranMaskRight(float right);
    static void setStretchedRectOffset(Engine::UiRect& rectT, float left, float top, float right,
                                       float bottom);
    // Feeds `action` elapsed / duration each frame, then exactly 1 once past the
    // duration. A duration of 0 in a frame of no time is over at once: 1, then 1.
    static Engine::Routine ScalableFloatLerp(float duration, std::function<void(float)> action);

protected:
    void OnStart() override;

private:
    static Engine::Routine AnimatedSet(Engine::Ref<BarGauge> self, float value, float sec);
    float BeginX() const;
    void PlaceCursor(float x);
};

}  // namespace CommonFennelHC::UI
