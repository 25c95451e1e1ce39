/*
 * Listens on the Vibrate channel from construction until OnDestroy and passes each request's type
 * on unchanged.
 */
#include "game/flow/VibrationSystem.h"

#include "core/Singleton.h"
#include "game/flow/PlayerSettings.h"
#include "kit/VibrationController.h"

namespace Fennel {

VibrationSystem::VibrationSystem() {
    Singleton::Events().Vibrate.AddListener<&VibrationSystem::Vibrate>(this);
}

void VibrationSystem::OnDestroy() {
    Singleton::Events().Vibrate.RemoveListener<&VibrationSystem::Vibrate>(this);
}

void VibrationSystem::Vibrate(CommonFennelHC::VibrationType vibrationType) {
    // Read on every request, so a changed setting applies from the next one.
    if (!PlayerSettings::Vibration()) return;  // the player turned it off
    CommonFennelHC::VibrationController::Vibration(vibrationType);
}

}  // namespace Fennel
