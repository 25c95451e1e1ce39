#pragma once
// The rules a level file must keep beyond loading cleanly: blocks that start on
// the grid fit it and do not overlap, on every canvas variant; the opponent's
// script places its blocks inside the grid, free of overlap, and removes only
// blocks it added; every block's 3D part carries the component its type needs;
// the level names its pivot, goal line and start car, and only block types
// among the parts it needs; its goal line lies ahead of the start along the
// level's forward axis, and every car stands over ground.

#include <filesystem>
#include <string>
#include <vector>

namespace Engine {
class Template;
}

namespace Fennel::App {

// Errors as "file: /json/pointer: what"; empty for a file that is not a level or keeps the rules.
std::vector<std::string> CheckLevelRules(const Engine::Template& level);

// Everything --validate checks for one scene data file: that it loads (every
// field, reference and included template) and, when it does, the level rules
// above and, for a main scene, that its level list names levels. A level's
// "*.solution.json" is checked as the two lists of script steps autoplay plays.
std::vector<std::string> ValidateLevelFile(const std::string& file);

// One file of any kind the game reads: scene data as above, a sprite description
// (a JSON file under ui/, or one with a "texture") with its picture, a picture, a
// font, a sound. `read` is false for files the game does not read (a licence text); a
// file `named` by the user is read as scene data unless it is a picture or a font.
struct FileCheck {
    bool read = false;
    std::vector<std::string> errors;
};
FileCheck ValidateContentFile(const std::filesystem::path& file, bool named);

// Every file of the content folder, in path order. A symbolic link that leads
// out of the folder is an error: the game does not follow it.
struct FolderCheck {
    std::vector<std::string> checked;
    std::vector<std::string> skipped;  // not read by the game
    std::vector<std::string> errors;
};
FolderCheck ValidateContentFolder();

}  // namespace Fennel::App
