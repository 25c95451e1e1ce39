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
    std::string content;             // the scene data folder; empty: the game's own
    std::string screenshot;          // write the last frame here as a PNG
    std::string audioOut;            // write the mixed sound of the run here as a WAV
    int width = 720;                 // window or screen pixels
    int height = 1280;
    bool validate = false;                   // check scene data instead of playing
    std::vector<std::string> validateFiles;  // the files to check; none: the whole content folder
    std::string script;                      // a scripted session to play (headless)
    std::string report;                      // where its report goes (stdout when empty)
    bool autoplay = false;                   // race every level's stored solution and weak car
    std::string recordNpc;                   // a level whose opponent script is recorded from `script`
    std::string newLevel;                    // the name of a level to make as a copy of `fromLevel`
    std::string fromLevel;
    std::string trackPicture;     // a level drawn from above into `screenshot`
    uint64_t soak = 0;            // races of the long-session soak (0: no soak)
    bool channels = false;        // list every channel's listeners in call order
    bool gallery = false;         // the kit's gallery instead of the game
    std::string page = "chests";  // its first page
    bool help = false;
};

// Parses argv; on a bad option returns nothing and sets `error`.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string Usage();

}  // namespace Fennel::App
