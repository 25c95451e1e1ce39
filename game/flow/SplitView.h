#pragma once
// On a wide screen the player's 3D view sits beside the build panel only while
// the panel is up (level load through the race, as the rules switch it): the
// AspectCamera on this object is enabled exactly then, so after the race the
// view takes the whole screen again instead of leaving the panel's half empty.

#include "engine/scene/Component.h"

namespace Fennel {

class SplitView final : public Engine::Component {
public:
    SplitView() { ReceiveFrameCallbacks(Engine::kUpdate); }

    // Whether the build panel is up now.
    static bool PanelShown();

protected:
    void OnEnable() override { Update(); }
    void Update() override;
};

}  // namespace Fennel
