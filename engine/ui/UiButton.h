#pragma once
// A clickable element: a click on its object (press and release over it) calls
// its listeners, unless it, or a canvas group above it, is not interactable.
// Its listeners are a Signal: (receiver, method) delegates, an equal one added
// again does nothing, and listeners added or removed during a click take effect
// from the next click. The button tints the image on its object: pressed while
// held, disabled while not interactable.

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/util/Signal.h"

#include <vector>

namespace Engine {

class UiButton final : public Component {
public:
    bool interactable = true;
    Rgba normalTint{1.0f, 1.0f, 1.0f, 1.0f};
    Rgba pressedTint{0.82f, 0.82f, 0.82f, 1.0f};
    Rgba disabledTint{0.62f, 0.62f, 0.62f, 0.6f};

    template <class V>
    void Fields(V& v) {
        v("interactable", interactable);
        v("normalTint", normalTint);
        v("pressedTint", pressedTint);
        v("disabledTint", disabledTint);
    }

    void AddListener(Delegate<void()> listener) { listeners_.Add(listener); }
    void RemoveListener(Delegate<void()> listener) { listeners_.Remove(listener); }
    void RemoveAllListeners() { listeners_.Clear(); }
    size_t ListenerCount() const { return listeners_.Count(); }

    // Interactable itself and under every canvas group above it.
    bool IsInteractable() const;
    // Calls the listeners as a click would (when interactable).
    void Click();
    // The tint for the image on this object right now.
    Rgba CurrentTint() const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;

private:
    Signal<> listeners_;
    bool pressed_ = false;
};

}  // namespace Engine
