#pragma once
// The levels of the main scene's list with the races stored beside each level
// file (<level>.solution.json: a "solution" that must win and a "weak" car that
// must lose), read as the autoplay tool reads them.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Fennel::Bench {

struct LevelRaces {
    int index = 0;
    std::string path;  // resource path, "levels/Level01"
    std::string name;  // the level object's name
    nlohmann::ordered_json solution, weak;
    std::string error;  // set when the solution file is missing or malformed
};

// The current content root's levels; their solution files are looked for
// under `solutions` (the content root itself when empty).
std::vector<LevelRaces> ReadLevelRaces(const std::filesystem::path& solutions, uint64_t seed);

}  // namespace Fennel::Bench
