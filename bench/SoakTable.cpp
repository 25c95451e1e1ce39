// Reads the reports bench/soak wrote (one per build, content and seed, named
// <build>__<content>__<seed>.json) and prints the soak table of docs/reliability.md:
// one line per build and content, all seeds together. Exit code 1 when a soak failed.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

// The sums over the seeds of one build and content. `problems` is a set, so equal texts appear
// once and the order is that of strings: seed 10 comes before seed 2.
struct Group {
    std::vector<uint64_t> seeds, failedSeeds;
    uint64_t races = 0, wins = 0, losses = 0, timeouts = 0;
    double worstGrowth = 0.0;  // percent, resident memory after race 100 to the end
    std::vector<double> seconds;
    std::set<std::string> problems;
};

// `by` must not be empty, or the search would never advance. Neighbouring separators give an empty
// part, and text without a separator comes back as a single part.
std::vector<std::string> Split(const std::string& s, const std::string& by) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = s.find(by); at != std::string::npos; at = s.find(by, start)) {
        parts.push_back(s.substr(start, at - start));
        start = at + by.size();
    }
    parts.push_back(s.substr(start));
    return parts;
}

// Writes runs of consecutive seeds as ranges: 7, 3, 1, 2 becomes "1-3, 7". The list is taken by
// value because it is sorted here.
std::string Seeds(std::vector<uint64_t> seeds) {
    std::sort(seeds.begin(), seeds.end());
    std::string text;
    for (size_t i = 0; i < seeds.size();) {
        size_t j = i;
        while (j + 1 < seeds.size() && seeds[j + 1] == seeds[j] + 1)
            ++j;
        if (!text.empty()) text.append(", ");
        text.append(std::to_string(seeds[i]));
        if (j > i) text.append("-").append(std::to_string(seeds[j]));
        i = j + 1;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // The map's order, by build and then by content, is also the order of the table's lines.
    std::map<std::pair<std::string, std::string>, Group> groups;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path file(argv[i]);
        std::vector<std::string> name = Split(file.stem().string(), "__");
        if (name.size() != 3) {
            std::fprintf(stderr, "soak_table: %s is not named <build>__<content>__<seed>.json\n", argv[i]);
            return 2;
        }
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        // A file that cannot be read leaves the text empty, which parses to a discarded value and
        // is handled below as a soak without a report.
        Json r = Json::parse(text.str(), nullptr, false);
        std::string content = name[1];  // the folder, with its slashes written as dashes
        std::replace(content.begin(), content.end(), '-', '/');
        Group& g = groups[{name[0], content}];
        uint64_t seed = std::stoull(name[2]);
        // Counted before the report is checked, so a run that left no usable report still shows in
        // the total of seeds.
        g.seeds.push_back(seed);
        if (r.is_discarded() || !r.is_object()) {
            g.failedSeeds.push_back(seed);
            g.problems.insert("seed " + name[2] + ": no report (the run did not finish)");
            continue;
        }
        g.races += r.value("races", 0ull);
        g.wins += r.value("wins", 0ull);
        g.losses += r.value("losses", 0ull);
        g.timeouts += r.value("timeouts", 0ull);
        g.seconds.push_back(r.value("seconds", 0.0));
        const Json& rss = r["rss_kb"];
        if (rss["after_race_100"].is_number() && rss["after_last_race"].is_number()) {
            // Growth relative to the earlier reading: from 50000 to 52000 kB is 4 percent.
            double growth =
                100.0 * (rss["after_last_race"].get<double>() / rss["after_race_100"].get<double>() - 1.0);
            // The worst value starts at 0, so a group whose memory only shrank shows +0.0%.
            g.worstGrowth = std::max(g.worstGrowth, growth);
        }
        // A report without a "passed" entry counts as failed.
        if (!r.value("passed", false)) {
            g.failedSeeds.push_back(seed);
            for (const Json& p : r["problems"])
                g.problems.insert("seed " + name[2] + ": " + p.get<std::string>());
        }
    }
    std::printf(
        "| Build | Content | Seeds | Races | Passed | Wins / losses / timeouts | Worst VmRSS growth after "
        "race 100 | "
        "Median time per soak |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (auto& [key, g] : groups) {
        std::sort(g.seconds.begin(), g.seconds.end());
        // With an even number of soaks this takes the upper of the two middle values: 10, 20, 30
        // and 40 give 30. A group without a readable report shows 0.
        double median = g.seconds.empty() ? 0.0 : g.seconds[g.seconds.size() / 2];
        // Each report adds one seed and at most one failed seed, so the unsigned subtraction for
        // the passed column cannot go below zero.
        std::printf("| %s | `%s` | %s | %llu | %zu of %zu | %llu / %llu / %llu | %+.1f%% | %.0f s |\n",
                    key.first.c_str(), key.second.c_str(), Seeds(g.seeds).c_str(),
                    static_cast<unsigned long long>(g.races), g.seeds.size() - g.failedSeeds.size(),
                    g.seeds.size(), static_cast<unsigned long long>(g.wins),
                    static_cast<unsigned long long>(g.losses), static_cast<unsigned long long>(g.timeouts),
                    g.worstGrowth, median);
    }
    int failed = 0;
    for (const auto& [key, g] : groups) {
        for (const std::string& p : g.problems) {
            // The line break comes first: it leaves an empty line after the table, and the last
            // problem line is ended after the loop.
            std::printf("\n%s on %s, %s", key.first.c_str(), key.second.c_str(), p.c_str());
            ++failed;
        }
    }
    if (failed) std::printf("\n");
    return failed == 0 ? 0 : 1;
}
