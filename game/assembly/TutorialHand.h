#pragma once
// A finger on the tutorial's screen that shows the move it asks for: from a
// wheel in the stock to the cell under the driver, again and again while the
// tutorial's hint is up (its object lives under the hint, which the rules show
// and hide). A look of the game's own, beside the rules.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

#include <optional>

namespace Fennel {

class TutorialHand final : public Engine::Component {
public:
    TutorialHand() { ReceiveFrameCallbacks(Engine::kLateUpdate); }

    Engine::Ref<Engine::SceneObject> Finger;  // a UI object, placed by its pivot
    float MoveTime = 1.0f;                    // s from the stock to the cell
    float RestTime = 0.4f;                    // s at each end

    template <class V>
    void Fields(V& v) {
        v("Finger", Finger);
        v("MoveTime", MoveTime);
        v("RestTime", RestTime);
    }

    struct Stroke {
        Engine::Vec2 from, to;  // screen pixels
    };
    // The move shown now: a stock wheel's press point to where the finger drops it
    // under the driver; none when the driver is not on the grid or no wheel is in the stock.
    static std::optional<Stroke> CurrentStroke();

protected:
    void OnEnable() override { clock_ = 0.0f; }
    void LateUpdate() override;

private:
    float clock_ = 0.0f;  // unscaled s into the stroke
};

}  // namespace Fennel
