/*
 * Computes a canvas's pixels per unit and reuses the last answer while the settings and screen
 * size stay equal.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace Engine {

float CanvasScaler::ScaleFor(Vec2 screen) const {
    const Asked now{scaleMode, scaleFactor, referenceResolution, screenMatchMode, matchWidthOrHeight, screen};
    if (answer_ >= 0.0f && now == asked_) return answer_;
    asked_ = now;
    answer_ = Compute(screen);
    return answer_;
}

float CanvasScaler::Compute(Vec2 screen) const {
    if (scaleMode == UiScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    // Written as a negation so that NaN also ends here, before the divisions.
    if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f)) return 1.0f;
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    if (screenMatchMode == UiScreenMatch::Expand) return std::exp2(std::min(logWidth, logHeight));
    float match = Clamp01(matchWidthOrHeight);
    // With reference 720x1280, screen 1440x1280 and match 0.5, the logs are 1 and 0, giving 2^0.5,
    // about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace Engine
