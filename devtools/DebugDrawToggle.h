#pragma once
// Switches the engine's debug drawing on and off with a key (F3 by default), so
// the GizmosDrawer's shapes and every OnDebugDraw can be looked at in a window.

#include "engine/input/Key.h"
#include "engine/scene/Component.h"

namespace Util {

class DebugDrawToggle : public Engine::Component {
public:
    DebugDrawToggle() { ReceiveFrameCallbacks(Engine::kUpdate); }

    Engine::Key key = Engine::Key::F3;

protected:
    void Update() override;
};

}  // namespace Util
