/*
 * Sets the camera's background at each level load from the saved level count, through a listener
 * that OnDestroy has to remove again so the event does not call a destroyed system.
 */
#include "game/flow/BackgroundVariationSystem.h"

#include "core/Main.h"
#include "core/PlayerCamera.h"
#include "core/Singleton.h"
#include "engine/render/Camera.h"
#include "game/flow/SaveData.h"

#include <algorithm>

namespace Fennel {

BackgroundVariationSystem::BackgroundVariationSystem() {
    Singleton::Events().OnLevelLoaded.AddListener<&BackgroundVariationSystem::OnLevelLoaded>(this);
}

void BackgroundVariationSystem::OnDestroy() {
    Singleton::Events().OnLevelLoaded.RemoveListener<&BackgroundVariationSystem::OnLevelLoaded>(this);
}

void BackgroundVariationSystem::OnLevelLoaded() {
    Main* main = Singleton::Entities().GetSingleton<Main>();
    SaveData* save = Singleton::Entities().GetSingleton<SaveData>();
    PlayerCamera* camera = Singleton::Entities().GetSingleton<PlayerCamera>();
    if (!main || main->BackgroundColors.empty() || !camera || !camera->Camera) return;
    // At least 1, since the setting is a divisor below.
    int32_t interval = std::max(main->BackgroundChangeInterval, 1);
    int32_t won = save ? std::max(save->LevelNum, 0) : 0;
    // With an interval of 3 and 4 colours, 14 wins give 14 / 3 = 4 and 4 % 4 = 0, the first colour
    // again.
    size_t index = static_cast<size_t>(won / interval) % main->BackgroundColors.size();
    camera->Camera->background = main->BackgroundColors[index];
}

}  // namespace Fennel
