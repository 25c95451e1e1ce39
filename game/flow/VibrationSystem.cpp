#include "game/flow/VibrationSystem.h"

#include "core/Singleton.h"
#include "kit/VibrationController.h"

namespace Fennel {

VibrationSystem::VibrationSystem() {
    Singleton::Events().Vibrate.AddListener<&VibrationSystem::Vibrate>(this);
}

void VibrationSystem::OnDestroy() {
    Singleton::Events().Vibrate.RemoveListener<&VibrationSystem::Vibrate>(this);
}

void VibrationSystem::Vibrate(CommonFennelHC::VibrationType vibrationType) {
    CommonFennelHC::VibrationController::Vibration(vibrationType);
}

}  // namespace Fennel
