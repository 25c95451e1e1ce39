#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace CommonFennelHC::UIAnimation {

// Registers the UI animations under their class names; each can also be
// referenced as a UIAnimBase, and the scale pops as a UIAnimScale.
void RegisterUIAnimationComponents(Engine::ComponentRegistry& registry);

}  // namespace CommonFennelHC::UIAnimation
