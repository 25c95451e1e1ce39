/*
 * Holds references to a UI button and its coin label, and offers both to a field visitor under
 * fixed names. The accessors return plain pointers that can be null, so callers test them before
 * use.
 */
#pragma once
// A button whose label is a CoinEmojiLabel.

#include "kit/ui/CoinEmojiLabel.h"

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class UiButton;
}

namespace CommonFennelHC::UI {

class CoinEmojiButton : public Engine::Component {
public:
    Engine::Ref<Engine::UiButton> button;
    Engine::Ref<CoinEmojiLabel> coinEmojiLabel;

    template <class V>
    void Fields(V& v) {
        v("button", button);
        v("coinEmojiLabel", coinEmojiLabel);
    }

    Engine::UiButton* Button() const { return button.Get(); }
    CoinEmojiLabel* Label() const { return coinEmojiLabel.Get(); }
};

}  // namespace CommonFennelHC::UI
