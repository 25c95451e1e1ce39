#pragma once
// Forwards vibration requests to the kit's vibration service.

#include "core/SystemBase.h"
#include "kit/VibrationType.h"

namespace Fennel {

class VibrationSystem : public SystemBase {
public:
    VibrationSystem();
    void OnDestroy() override;
    void Vibrate(CommonFennelHC::VibrationType vibrationType);
};

}  // namespace Fennel
