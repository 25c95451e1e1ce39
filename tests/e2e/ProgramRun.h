#pragma once
// Runs the fennel program on the game's content and reads back what it wrote:
// its exit code, its report and what it printed to stderr.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Fennel::Test {

using Json = nlohmann::ordered_json;

struct ProgramRun {
    int exitCode = -1;
    Json report;
    std::string reportText;
    std::string errors;  // stderr
};

// A folder of its own for each test and process (builds may test side by side), emptied first.
inline std::filesystem::path OutputDir(const std::string& name) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fennel-e2e-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string Script(const std::string& name) {
    return std::string(FENNEL_E2E_DIR) + "/scripts/" + name;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// `fennel --headless --content <the game's content> --report <dir>/<tag>.json <args>`.
inline ProgramRun RunFennel(const std::filesystem::path& dir, const std::string& tag,
                            const std::vector<std::string>& args) {
    std::filesystem::path report = dir / (tag + ".json"), err = dir / (tag + ".stderr");
    std::string command = std::string("'") + FENNEL_PROGRAM + "' --headless --content '" + FENNEL_CONTENT +
                          "' --report '" + report.string() + "'";
    for (const std::string& a : args)
        command += " '" + a + "'";
    command += " 2> '" + err.string() + "'";
    ProgramRun run;
    int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = ReadText(err);
    run.reportText = ReadText(report);
    run.report = Json::parse(run.reportText, nullptr, false);
    return run;
}

// The report's events on one channel, in order.
inline std::vector<Json> Events(const Json& report, const std::string& channel) {
    std::vector<Json> out;
    for (const Json& e : report["events"]) {
        if (e["channel"] == channel) out.push_back(e);
    }
    return out;
}

// Position in the event list of the first raise of `channel` at or after `from`; -1 for none.
inline long FindEvent(const Json& report, const std::string& channel, size_t from = 0) {
    const Json& events = report["events"];
    for (size_t i = from; i < events.size(); ++i) {
        if (events[i]["channel"] == channel) return static_cast<long>(i);
    }
    return -1;
}

inline const Json* CarNamed(const Json& report, const std::string& name) {
    for (const Json& c : report["cars"]) {
        if (c["name"] == name) return &c;
    }
    return nullptr;
}

// The names of the blocks on a car, without their IDs ("Ship#12" -> "Ship").
inline std::multiset<std::string> BlockKinds(const Json& car) {
    std::multiset<std::string> kinds;
    for (const Json& b : car["blocks"]) {
        std::string name = b["block"];
        kinds.insert(name.substr(0, name.find('#')));
    }
    return kinds;
}

}  // namespace Fennel::Test
