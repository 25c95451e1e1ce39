/*
 * Puts the material chosen by targetIndex on the renderers at and below its object.
 */
#include "game/assembly/MaterialChanger.h"

#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace Fennel {

void MaterialChanger::SetMaterial() {
    // The sign is tested before the cast, since -1 as a size_t would be huge. A bad index or an
    // empty list leaves the renderers as they were.
    if (targetIndex < 0 || static_cast<size_t>(targetIndex) >= materials.size()) {
        Engine::Log::Error("MaterialChanger on '" + Object().Name() + "': variant " +
                           std::to_string(targetIndex) + " does not exist (" +
                           std::to_string(materials.size()) + " materials)");
        return;
    }
    std::vector<Engine::MeshRenderer*> renderers;
    Object().GetComponentsInChildren<Engine::MeshRenderer>(renderers, true);
    for (Engine::MeshRenderer* r : renderers)
        r->material = materials[static_cast<size_t>(targetIndex)];
}

}  // namespace Fennel
