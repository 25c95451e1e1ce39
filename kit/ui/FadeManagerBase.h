#pragma once
// A full-screen image whose alpha steps toward opaque ("close") or transparent
// ("open") once per tick of 1/60 s. While a fade runs, and while the screen stays
// closed, the image catches every pointer.
//
// The fade counts ticks, it is not timed: each tick adds the distance left at the
// start divided by dur * 60, so any fade with something to cover takes
// ceil(dur * 60) + 1 ticks (24 for 0.37 s), each at least 1/60 s and at least one
// frame. A fade already at its target, or with a duration of zero or less, ends
// in one tick. Starting a fade stops the one running; the stopped fade's callback
// is never called.

#include "engine/math/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>

namespace Engine {
class UiImage;
}

namespace CommonFennelHC {

class FadeManagerBase : public Engine::Component {
public:
    using Callback = std::function<void()>;
    static constexpr float DefaultDur = 0.366f;  // seconds

    Engine::Ref<Engine::UiImage> image;             // the full-screen image
    Engine::Rgba setColor{0.0f, 0.0f, 0.0f, 0.0f};  // the colour last applied, alpha included
    Engine::RoutineHandle routine;                  // the alpha routine started last

    // Takes the image's colour, then opens at once.
    void init();
    void SetAlpha(float alpha);
    virtual void SetAlphaOne();
    virtual void SetAlphaZero();
    // The image catches the pointer exactly when isEnable is false.
    void enableInput(bool isEnable);
    virtual void Open(Callback cb = {}, float dur = DefaultDur);
    void Close(Callback cb = {}, float dur = DefaultDur);
    // Closes, calls cbClosed when fully closed, then opens with the same duration.
    void CloseAndOpen(Callback cbClosed = {}, float dur = DefaultDur);

    template <class V>
    void Fields(V& v) {
        v("image", image);
    }

protected:
    void StopRunning();
    void StartFade(bool isOpen, Callback cb, float dur);
    static Engine::Routine AlphaRoutine(FadeManagerBase* self, bool isOpen, Callback cb, float dur);
    void WriteColour();
};

}  // namespace CommonFennelHC
