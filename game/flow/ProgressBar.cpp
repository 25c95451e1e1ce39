#include "game/flow/ProgressBar.h"

#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace Fennel {

void ProgressBar::OnCreate() {
    if (tranCursorBegin && tranCursorEnd) {
        distCursor =
            tranCursorEnd->GetTransform().Position().x - tranCursorBegin->GetTransform().Position().x;
    }
    if (rectTranMask) widthMask = rectTranMask->Rect().Width();
    if (tranCursor) {
        Engine::Vec3 p = tranCursor->GetTransform().Position();
        cursorPos = {p.x, p.y};
    }
    preProgress = widthMask;
}

float ProgressBar::BeginX() const {
    return tranCursorBegin ? tranCursorBegin->GetTransform().Position().x : 0.0f;
}

void ProgressBar::PlaceCursor(float x) {
    cursorPos.x = x;
    if (tranCursor) tranCursor->GetTransform().SetPosition({x, cursorPos.y, 0.0f});
}

void ProgressBar::setStretchedRectOffset(Engine::UiRect& rect, float left, float top, float right,
                                         float bottom) {
    rect.SetOffsetMin({left, bottom});
    rect.SetOffsetMax({-right, -top});
}

void ProgressBar::setRectTranMaskRight(float right) {
    if (rectTranMask) setStretchedRectOffset(*rectTranMask, 0.0f, 0.0f, right, 0.0f);
}

void ProgressBar::Set(float value) {
    rate = value;
    setRectTranMaskRight((1.0f - value) * widthMask);
    PlaceCursor(BeginX() + distCursor * rate);
}

void ProgressBar::Set(float value, float sec) {
    StartRoutine(TimedSet(this, value, sec));
}

Engine::Routine ProgressBar::TimedSet(ProgressBar* bar, float value, float sec) {
    bar->rate = value;
    co_await bar->ScalableFloatLerp(sec, [bar](float t) {
        // The start is read at each step: a timed set that ends meanwhile moves it.
        float inset = Engine::Lerp(bar->preProgress, bar->widthMask * (1.0f - bar->rate), t);
        bar->setRectTranMaskRight(inset);
        // From the cursor's own last place each frame: it eases in toward the target.
        bar->PlaceCursor(Engine::Lerp(bar->cursorPos.x, bar->BeginX() + bar->distCursor * bar->rate, t));
    });
    bar->preProgress = bar->widthMask * (1.0f - bar->rate);
}

Engine::Routine ProgressBar::ScalableFloatLerp(float duration, std::function<void(float)> callback) {
    float elapsed = 0.0f;
    for (;;) {
        elapsed += Engine::Time::Delta();
        // No duration in a frame of no time (time paused, or before the first
        // frame) would be 0 / 0: such an animation is already over.
        const bool instant = duration == 0.0f && elapsed == 0.0f;
        callback(instant ? 1.0f : elapsed / duration);
        if (elapsed > duration || instant) {
            callback(1.0f);
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

}  // namespace Fennel
