/*
 * Moves an image's alpha step by step from a routine. Open, Close and CloseAndOpen all end up in
 * StartFade, which replaces the running AlphaRoutine with a new one. The routine works on setColor
 * and WriteColour copies that to the image, so the two must agree before a fade begins.
 */
#include "kit/ui/FadeManagerBase.h"

#include "engine/ui/UiImage.h"

namespace CommonFennelHC {
namespace {

constexpr float kTick = 1.0f / 60.0f;  // seconds per alpha step
constexpr float kTicksPerSecond = 60.0f;

}  // namespace

void FadeManagerBase::WriteColour() {
    if (Engine::UiImage* i = image.Get()) i->colour = setColor;
}

void FadeManagerBase::init() {
    // Takes over the image's tint first; otherwise the next WriteColour would paint setColor's
    // default black over it.
    if (Engine::UiImage* i = image.Get()) setColor = i->colour;
    SetAlphaZero();
}

void FadeManagerBase::SetAlpha(float alpha) {
    setColor.a = alpha;
    WriteColour();
}

void FadeManagerBase::SetAlphaOne() {
    SetAlpha(1.0f);
    enableInput(false);
}

void FadeManagerBase::SetAlphaZero() {
    SetAlpha(0.0f);
    enableInput(true);
}

void FadeManagerBase::enableInput(bool isEnable) {
    if (Engine::UiImage* i = image.Get()) i->raycastTarget = !isEnable;
}

void FadeManagerBase::StopRunning() {
    if (routine) StopRoutine(routine);
}

void FadeManagerBase::StartFade(bool isOpen, Callback cb, float dur) {
    StopRunning();
    routine = StartRoutine(AlphaRoutine(this, isOpen, std::move(cb), dur));
}

void FadeManagerBase::Open(Callback cb, float dur) {
    StartFade(true, std::move(cb), dur);
}

void FadeManagerBase::Close(Callback cb, float dur) {
    StartFade(false, std::move(cb), dur);
}

void FadeManagerBase::CloseAndOpen(Callback cbClosed, float dur) {
    StopRunning();
    FadeManagerBase::Close(
        [this, cbClosed, dur] {
            if (cbClosed) cbClosed();
            // Open is virtual, so a derived override runs here too, as FadeManager's does to hide
            // its loading object.
            Open({}, dur);
        },
        dur);
}

Engine::Routine FadeManagerBase::AlphaRoutine(FadeManagerBase* self, bool isOpen, Callback cb, float dur) {
    self->enableInput(false);
    const float target = isOpen ? 0.0f : 1.0f;
    const Engine::UiImage* i = self->image.Get();
    const float current = i ? i->colour.a : self->setColor.a;
    const bool instant = !(dur > 0.0f);
    const float step = instant ? 0.0f : (target - current) / (dur * kTicksPerSecond);
    bool done = false;
    while (true) {
        if (instant || (isOpen && self->setColor.a <= target) || (!isOpen && self->setColor.a >= target))
            done = true;
        // At the default 0.366 s a full close adds 1 / 21.96 per tick: 22 steps reach about 1.002,
        // the 23rd turn sets done and still steps to about 1.047, and SetAlpha then brings it back
        // to exactly 1.
        self->setColor.a += step;
        self->WriteColour();
        co_await Engine::Wait(kTick);
        if (done) {
            self->SetAlpha(target);
            self->enableInput(isOpen);
            if (cb) cb();
            co_return;
        }
    }
}

}  // namespace CommonFennelHC
