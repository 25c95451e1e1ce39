/*
 * Shows a level by moving the mask's right inset and placing the cursor to match. OnStart measures
 * the mask width and the cursor's travel, which both Set overloads scale by, so it has to run
 * before them. The immediate Set writes the geometry at once, while the timed one is a coroutine
 * that steps it each frame and finally records its inset in preProgress.
 */
#include "kit/ui/BarGauge.h"

#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/UiRect.h"

namespace CommonFennelHC::UI {
namespace {

// World position after bringing the element's layout up to date.
Engine::Vec3 LaidOutPosition(Engine::UiRect& rect) {
    Engine::Vec3 corners[4];
    // The corners are discarded; the call must precede Position for the sake of its layout update.
    rect.GetWorldCorners(corners);
    return rect.GetTransform().Position();
}

}  // namespace

void BarGauge::OnStart() {
    if (tranCursorBegin && tranCursorEnd) {
        distCursor = LaidOutPosition(*tranCursorEnd).x - LaidOutPosition(*tranCursorBegin).x;
    }
    if (rectTranMask) widthMask = rectTranMask->Size().x;
    if (tranCursor) cursorPos = Engine::Vec2(LaidOutPosition(*tranCursor));
    // An inset as wide as the mask hides the whole fill.
    preProgress = widthMask;
}

float BarGauge::BeginX() const {
    return tranCursorBegin ? LaidOutPosition(*tranCursorBegin).x : 0.0f;
}

void BarGauge::PlaceCursor(float x) {
    if (tranCursor) tranCursor->GetTransform().SetPosition(Engine::Vec3(x, cursorPos.y, 0.0f));
}

void BarGauge::Set(float value) {
    rate = value;
    // For a width of 200 and a value of 0.25 the inset is 150, leaving 50 visible.
    setRectTranMaskRight((1.0f - value) * widthMask);
    PlaceCursor(BeginX() + distCursor * rate);
}

Engine::Routine BarGauge::Set(float value, float sec) {
    return AnimatedSet(this, value, sec);
}

Engine::Routine BarGauge::AnimatedSet(Engine::Ref<BarGauge> self, float value, float sec) {
    if (!self) co_return;
    // The steps below read rate, not value, so a later Set call redirects an animation that is
    // still running.
    self->rate = value;
    co_await ScalableFloatLerp(sec, [self](float t) {
        if (!self) return;
        BarGauge& g = *self;
        // The start is read at each step: an animated set that ends meanwhile moves it.
        g.setRectTranMaskRight(Engine::Lerp(g.preProgress, g.widthMask * (1.0f - g.rate), t));
        // The start is the cursor's own last position, so it eases while the mask moves linearly:
        // from 0 towards 100, t = 0.5 gives 50 and then t = 0.75 gives 87.5.
        g.cursorPos.x = Engine::Lerp(g.cursorPos.x, g.BeginX() + g.distCursor * g.rate, t);
        g.PlaceCursor(g.cursorPos.x);
    });
    if (!self) co_return;
    self->preProgress = self->widthMask * (1.0f - self->rate);
}

void BarGauge::setRectTranMaskRight(float right) {
    if (rectTranMask) setStretchedRectOffset(*rectTranMask, 0.0f, 0.0f, right, 0.0f);
}

void BarGauge::setStretchedRectOffset(Engine::UiRect& rectT, float left, float top, float right,
                                      float bottom) {
    rectT.SetOffsetMin(Engine::Vec2(left, bottom));
    // Insets count inward as positive, so the upper right offsets are negated: a right inset of
    // 150 becomes x = -150.
    rectT.SetOffsetMax(Engine::Vec2(-right, -top));
}

Engine::Routine BarGauge::ScalableFloatLerp(float duration, std::function<void(float)> action) {
    float elapsed = 0.0f;
    while (true) {
        elapsed += Engine::Time::Delta();
        // No duration in a frame of no time (time paused, or before the first
        // frame) would be 0 / 0: such a feed is already over.
        const bool instant = duration == 0.0f && elapsed == 0.0f;
        action(instant ? 1.0f : elapsed / duration);
        // The feed above can overshoot: with a duration of 0.5 and 0.52 elapsed it passes 1.04, so
        // an exact 1 follows to settle the end state.
        if (duration < elapsed || instant) {
            action(1.0f);
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

}  // namespace CommonFennelHC::UI
