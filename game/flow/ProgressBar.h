#pragma once
// A bar whose mask uncovers a fill image from the left and whose cursor travels
// along it. Values are fractions 0..1 (not clamped).

#include "engine/math/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>

namespace Engine {
class UiImage;
class UiRect;
}  // namespace Engine

namespace Fennel {

class ProgressBar : public Engine::Component {
public:
    Engine::Ref<Engine::UiImage> imageProgress;   // the fill the mask reveals
    Engine::Ref<Engine::UiRect> rectTranMask;     // stretched over the bar; its right inset hides the rest
    Engine::Ref<Engine::UiRect> tranCursor;       // marks the current value
    Engine::Ref<Engine::UiRect> tranCursorBegin;  // the cursor's place at 0
    Engine::Ref<Engine::UiRect> tranCursorEnd;    // the cursor's place at 1
    float distCursor = 0.0f;       // world x from the begin marker to the end marker, at creation
    float widthMask = 0.0f;        // width of the mask's rectangle, at creation
    float rate = 0.0f;             // the last value set
    Engine::Vec2 cursorPos{0.0f};  // the cursor's world position (only x changes)
    float preProgress = 0.0f;      // the mask's right inset a timed set starts from

    void Set(float value);
    // Animates to `value` over `sec` seconds of scaled time (a routine on the bar).
    void Set(float value, float sec);

    static void setStretchedRectOffset(Engine::UiRect& rect, float left, float top, float right,
                                       float bottom);
    void setRectTranMaskRight(float right);
    // Calls `callback` each frame with the elapsed fraction, from the frame it starts
    // in, then with 1 once the duration has passed. A duration of 0 in a frame of no
    // time is over at once: 1, then 1.
    Engine::Routine ScalableFloatLerp(float duration, std::function<void(float)> callback);

    template <class V>
    void Fields(V& v) {
        v("imageProgress", imageProgress);
        v("rectTranMask", rectTranMask);
        v("tranCursor", tranCursor);
        v("tranCursorBegin", tranCursorBegin);
        v("tranCursorEnd", tranCursorEnd);
    }

protected:
    void OnCreate() override;

private:
    float BeginX() const;
    void PlaceCursor(float x);
    static Engine::Routine TimedSet(ProgressBar* bar, float value, float sec);
};

}  // namespace Fennel
