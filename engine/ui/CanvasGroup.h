#pragma once
// Settings for a whole UI subtree: its alpha multiplies every element's below,
// `interactable` false switches every button below off, and `blocksPointer`
// false lets the pointer pass through the subtree's elements to whatever lies
// behind them. Nested groups combine (alphas multiply, the flags must all be on).

#include "engine/scene/Component.h"

namespace Engine {

class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;  // 0..1
    bool interactable = true;
    bool blocksPointer = true;

    template <class V>
    void Fields(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksPointer", blocksPointer);
    }
};

}  // namespace Engine
