#pragma once
// A scratch content folder for measuring how a race's cost grows with the size
// of the cars and the length of the track: the given content, with a level list
// of its first level followed by copies of that level in which both cars start
// with N blocks on the grid (a driver, wheels along the bottom row, bodies
// elsewhere) on a grid made large enough, then copies with cars of 8 blocks on
// the track made K times as long (the ground lengthened, the goal moved). The
// folder holds copies of the original files and is removed with the object.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace Fennel::Bench {

class ScalingContent {
public:
    // `error` is set (and Root() is empty) when the content lacks what is needed.
    ScalingContent(const std::filesystem::path& base, const std::vector<int>& blockCounts,
                   const std::vector<int>& trackLengths, std::string& error);
    ~ScalingContent();
    ScalingContent(const ScalingContent&) = delete;
    ScalingContent& operator=(const ScalingContent&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // The level list index of the level made for blockCounts[i].
    int LevelIndex(size_t i) const { return static_cast<int>(i) + 1; }
    // The level list index of the level made for trackLengths[i].
    int LengthLevelIndex(size_t i) const { return static_cast<int>(counts_ + i) + 1; }
    // The race of each such level: the start button, nothing else.
    static nlohmann::ordered_json Steps();

private:
    std::filesystem::path root_;
    size_t counts_ = 0;
};

}  // namespace Fennel::Bench
