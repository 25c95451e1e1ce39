/*
 * Polls the panel's state each frame and touches the camera only when the two differ.
 */
#include "game/flow/SplitView.h"

#include "core/Singleton.h"
#include "engine/render/AspectCamera.h"
#include "engine/scene/SceneObject.h"
#include "game/data/Canvas3D.h"

namespace Fennel {

bool SplitView::PanelShown() {
    const Canvas3DGroup* group = Singleton::Entities().GetSingleton<Canvas3DGroup>();
    // A hidden parent counts as the panel being down, as does a missing group.
    return group && group->Object().IsActiveInHierarchy();
}

void SplitView::Update() {
    Engine::AspectCamera* camera = GetComponent<Engine::AspectCamera>();
    const bool shown = PanelShown();
    if (camera && camera->Enabled() != shown) camera->SetEnabled(shown);
}

}  // namespace Fennel
