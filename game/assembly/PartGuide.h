#pragma once
// What each part does, told where the player meets the parts: holding a finger
// still on a block (or resting the mouse on a block in the stock) shows a bubble
// with the block's name and one line about it; the lose screen names the parts
// a level says a winning car needs (Level.Needs). The game's own, beside the
// rules: it only looks at the pointer and the blocks, and changes neither.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Engine {
class UiText;
}

namespace Fennel {

class Block2D;

class PartGuide final : public Engine::Component {
public:
    PartGuide() { ReceiveFrameCallbacks(Engine::kLateUpdate); }

    Engine::Ref<Engine::SceneObject> Bubble;  // a UI object, placed by its pivot over the pointer
    Engine::Ref<Engine::UiText> Title;
    Engine::Ref<Engine::UiText> Line;
    float HoldTime = 0.5f;   // s a finger stays still on a block before the bubble shows
    float HoverTime = 0.4f;  // s the mouse rests on a stock block before it shows
    float Lift = 120.0f;     // pixels from the pointer up to the bubble

    template <class V>
    void Fields(V& v) {
        v("Bubble", Bubble);
        v("Title", Title);
        v("Line", Line);
        v("HoldTime", HoldTime);
        v("HoverTime", HoverTime);
        v("Lift", Lift);
    }

    // The block the guide tells about now; null while the bubble is hidden.
    Block2D* Shown() const { return shown_; }

protected:
    void LateUpdate() override;

private:
    // The block under a screen pixel, as a press there would find it.
    static Block2D* BlockAt(Engine::Vec2 pixel);
    void Show(Block2D* block, Engine::Vec2 pixel);

    Block2D* candidate_ = nullptr;  // under the pointer, waiting out its time
    Block2D* shown_ = nullptr;
    Engine::Vec2 restingAt_{0.0f};  // where the pointer came to rest on it
    float rested_ = 0.0f;           // unscaled s the pointer has stayed there
};

}  // namespace Fennel
