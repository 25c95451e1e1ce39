/*
 * Counts the request and remembers its type, with no device call.
 */
#include "kit/VibrationController.h"

namespace CommonFennelHC {

void VibrationController::Vibration(VibrationType type) {
    ++requests_;
    last_ = type;
}

}  // namespace CommonFennelHC
