#pragma once
// A tag over the player's car ("YOU"), so the two cars cannot be mistaken for
// each other: it follows the car's place on the screen through the player's
// camera while the build or race screen is up, and hides when the car is out of
// the open part of the 3D view (the view within this object's UI rectangle, so
// not under the build panel) or behind the camera. A look of the game's own,
// beside the rules.

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Fennel {

class PlayerMarker final : public Engine::Component {
public:
    PlayerMarker() { ReceiveFrameCallbacks(Engine::kLateUpdate); }

    Engine::Ref<Engine::SceneObject> Tag;  // a UI object; its pivot sits on the point over the car
    float Lift = 1.2f;                     // scene units above the car's origin

    template <class V>
    void Fields(V& v) {
        v("Tag", Tag);
        v("Lift", Lift);
    }

protected:
    void LateUpdate() override;
};

}  // namespace Fennel
