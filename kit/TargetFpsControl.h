#pragma once

namespace CommonFennelHC {

class TargetFpsControl {
public:
    // Sets the target frame rate and vertical sync (count 1, or 0), then logs what the engine took.
    static void SetTargetFps(int frameCount, bool isVsync);
    // No vertical sync, then the target frame rate; logs nothing.
    static void FixTargetFrameRateForDebug(int frameCount);
};

}  // namespace CommonFennelHC
