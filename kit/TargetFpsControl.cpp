/*
 * Passes frame pacing settings straight to the engine's global frame rate state and keeps none of
 * its own.
 */
#include "kit/TargetFpsControl.h"

#include "engine/log/Log.h"
#include "engine/time/FrameRate.h"

#include <string>

namespace CommonFennelHC {

void TargetFpsControl::SetTargetFps(int frameCount, bool isVsync) {
    Engine::FrameRate::SetTarget(frameCount);
    Engine::FrameRate::SetVSyncCount(isVsync ? 1 : 0);
    // The values are read back from the engine, so the log can differ from the arguments.
    Engine::Log::Info("目標フレームレート:" + std::to_string(Engine::FrameRate::Target()) +
                      "  (垂直同期:" + std::to_string(Engine::FrameRate::VSyncCount()) + ")");
}

void TargetFpsControl::FixTargetFrameRateForDebug(int frameCount) {
    Engine::FrameRate::SetVSyncCount(0);
    Engine::FrameRate::SetTarget(frameCount);
}

}  // namespace CommonFennelHC
