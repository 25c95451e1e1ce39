/*
 * Flips the engine's debug drawing switch when the configured key goes down during Update.
 */
#include "devtools/DebugDrawToggle.h"

#include "engine/input/Input.h"
#include "engine/render/DebugDraw.h"

namespace Util {

void DebugDrawToggle::Update() {
    if (Engine::Input::GetKeyDown(key)) Engine::DebugDraw::SetEnabled(!Engine::DebugDraw::Enabled());
}

}  // namespace Util
