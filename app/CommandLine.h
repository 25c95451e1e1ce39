#pragma once
// The options of the fennel program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Fennel::App {

struct Options {
    bool headless = false;
    std::optional<uint64_t> frames;  // stop after this many frames
    uint64_t seed = 1;               // shared random generator seed
    double frameDelta = 1.0 / 60.0;  // seconds per headless frame
    std::string store;               // player store file; empty: the default place
    std::vector<std::string> validate;  // files to check instead of playing
    bool help = false;
};

// Parses argv; on a bad option returns nothing and sets `error`.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string Usage();

}  // namespace Fennel::App
