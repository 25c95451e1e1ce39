/*
 * Writes the screen's current aspect ratio to the log on each update.
 */
#include "game/flow/AspectRatioLogger.h"

#include "engine/log/Log.h"
#include "engine/render/Screen.h"

#include <string>

namespace Fennel {

void AspectRatioLogger::Update() {
    Engine::Log::Info(std::to_string(Engine::Screen::AspectRatio()));
}

}  // namespace Fennel
