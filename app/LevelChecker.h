#pragma once
// The rules a level file must keep beyond loading cleanly: blocks that start on
// the grid fit it and do not overlap, on every canvas variant; the opponent's
// script places its blocks inside the grid, free of overlap, and removes only
// blocks it added; every block's 3D part carries the component its type needs;
// the level names its pivot, goal line and start car.

#include <string>
#include <vector>

namespace Engine {
class Template;
}

namespace Fennel::App {

// Errors as "file: /json/pointer: what"; empty for a file that is not a level or keeps the rules.
std::vector<std::string> CheckLevelRules(const Engine::Template& level);

// Everything --validate checks for one file: that it loads (every field, reference
// and included template) and, when it does, the level rules above. A level's
// "*.solution.json" is checked as the two lists of script steps autoplay plays.
std::vector<std::string> ValidateLevelFile(const std::string& file);

}  // namespace Fennel::App
