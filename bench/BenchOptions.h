#pragma once
// Command-line options shared by the bench drivers:
//   --content DIR     the scene data folder (default: the game's content/)
//   --solutions DIR   where <level>.solution.json files lie (default: the content folder)
//   --runs N          repetitions of each timed run (default given by the driver)
// plus any "--name value" pairs a driver reads for itself.

#include <filesystem>
#include <map>
#include <string>

namespace Fennel::Bench {

class BenchOptions {
public:
    // Exits with a message on a malformed command line.
    BenchOptions(int argc, char** argv);

    std::filesystem::path Content() const;
    std::filesystem::path Solutions() const;
    int Runs(int fallback) const;
    std::string Get(const std::string& name, const std::string& fallback = "") const;
    bool Has(const std::string& name) const { return values_.count(name) != 0; }

private:
    std::map<std::string, std::string> values_;
};

// Points the template library at the content folder and quiets the game's log.
void UseContent(const std::filesystem::path& content);

}  // namespace Fennel::Bench
