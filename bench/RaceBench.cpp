// race_bench: every level's stored solution and weak car, raced as the autoplay
// tool races them, headless, on one core. Figures:
//   - the whole race against real time (simulated game seconds / wall seconds);
//   - the race's frames up to the race's end against the same races replayed
//     straight into Bullet (bodies, shapes, body states, steps and the same ray
//     casts, no engine), over all races and in the worst one;
//   - the cost of a race frame with its UI batch (median, 99th percentile over
//     every frame of every run) and its allocations by any allocator;
//   - how a race's cost grows with the blocks on the cars (2, 8, 16, 30) and
//     with the track's length (1x, 2x, 4x, 8x, cars of 8 blocks).
//
//   race_bench [--content DIR] [--solutions DIR] [--runs N] [--autoplay-report FILE] [--no-scaling]
//              [--no-replay]
//   race_bench --where-allocations   (the call stacks of the race frames' allocations)
//   race_bench --write-scripts DIR   (each stored race as a script, for comparing reports)
//
// Each race runs --runs times (default 3); the races are the same, bit for bit.
// The frame figures pool the frames of every run; the ratio takes each side's
// median run.

#include "bench/AllocationCounter.h"
#include "bench/BenchOptions.h"
#include "bench/Figures.h"
#include "bench/LevelList.h"
#include "bench/PhysicsRecording.h"
#include "bench/RaceRun.h"
#include "bench/RawReplay.h"
#include "bench/ScalingContent.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <numeric>

namespace Fennel::Bench {
namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

constexpr double kRealTimeTarget = 250.0;        // x real time
constexpr double kPhysicsLimitTarget = 1.10;     // our frames / raw Bullet, all races
constexpr double kWorstRaceTarget = 1.20;        // the same, in the worst race
constexpr double kMedianFrameTarget = 0.015e-3;  // s
constexpr double kP99FrameTarget = 0.040e-3;     // s

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// One race run several times: the frames' median costs and the run's totals.
struct Measured {
    RaceOutcome outcome;           // of the first run
    std::vector<double> frames;    // each frame's median cost over the runs (s)
    std::vector<double> pooled;    // the race proper's frames of every run (s)
    std::vector<double> drawing;   // the same frames' UI batch and drawing stage (s)
    double wallSeconds = 0.0;      // median over the runs
    double rawSeconds = 0.0;       // the replay straight into Bullet (median)
    double ourSeconds = 0.0;       // the race proper's frames but their drawing, median over the runs
    double replayDeviation = 0.0;  // units
    int rayMismatches = 0;
    size_t rays = 0, steps = 0;
    uint64_t raceAllocations = 0;  // racing frames, from the end of the steps
    uint64_t allocatingFrames = 0;
    uint64_t goalAllocations = 0;  // the frame of the first arrival
    uint64_t rolloutAllocations = 0;

    // The frames of the race proper: from the end of the steps to the first arrival.
    std::vector<double> RaceFrames() const {
        std::vector<double> race;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (outcome.frames[i].phase != RaceFrame::Rollout) race.push_back(frames[i]);
        }
        return race;
    }
};

// The replay's deviation from the race it recorded, and its ray results.
void CheckReplay(const PhysicsRecording& recording, Measured& m) {
    RawReplay check(recording);
    check.SetCheck(true);
    check.Prepare();
    check.Play();
    m.replayDeviation = check.Deviation();
    m.rayMismatches = check.RayMismatches();
}

double ReplayOnce(const PhysicsRecording& recording) {
    RawReplay replay(recording);
    replay.Prepare();
    const Clock::time_point a = Clock::now();
    replay.Play();
    return std::chrono::duration<double>(Clock::now() - a).count();
}

Measured Measure(const RacePlan& plan, int runs, bool replay) {
    Measured m;
    PhysicsRecording recording;
    if (replay) {
        RaceOptions options;
        options.recording = &recording;
        RunRace(plan, options);
        m.rays = recording.rays.size();
        m.steps = recording.steps;
        CheckReplay(recording, m);
    }
    // The race and its raw replay take turns, so that a slow spell of the
    // machine weighs on both sides of the ratio alike.
    std::vector<std::vector<double>> perRun;
    std::vector<double> walls, raws, ours;
    for (int r = 0; r < runs; ++r) {
        RaceOutcome o = RunRace(plan);
        walls.push_back(o.wallSeconds);
        std::vector<double> costs;
        double raceCost = 0.0;
        for (const RaceFrame& f : o.frames) {
            costs.push_back(f.seconds);
            if (f.phase == RaceFrame::Rollout) continue;
            raceCost += f.seconds - f.drawSeconds;  // what the raw replay stands against
            m.pooled.push_back(f.seconds);
            m.drawing.push_back(f.drawSeconds);
        }
        ours.push_back(raceCost);
        perRun.push_back(std::move(costs));
        if (r == 0) m.outcome = std::move(o);
        if (replay) raws.push_back(ReplayOnce(recording));
    }
    m.wallSeconds = Median(walls);
    m.rawSeconds = Median(raws);
    m.ourSeconds = Median(ours);
    for (size_t i = 0; i < perRun.front().size(); ++i) {
        std::vector<double> samples;
        for (const auto& run : perRun) {
            if (i < run.size()) samples.push_back(run[i]);
        }
        m.frames.push_back(Median(samples));
    }
    for (const RaceFrame& f : m.outcome.frames) {
        if (f.phase == RaceFrame::Goal) m.goalAllocations += f.allocations;
        if (f.phase == RaceFrame::Rollout) m.rolloutAllocations += f.allocations;
        if (f.phase != RaceFrame::Racing || f.allocations == 0) continue;
        m.raceAllocations += f.allocations;
        ++m.allocatingFrames;
    }
    return m;
}

Json TimeJson(double t) {
    return t < 0.0 ? Json(nullptr) : Json(t);
}

// The races' results in the autoplay tool's report format, so the two can be compared byte for byte.
bool WriteAutoplayReport(const std::string& file, const std::vector<LevelRaces>& levels,
                         const std::vector<std::vector<Measured>>& results) {
    Json list = Json::array();
    for (size_t i = 0; i < levels.size(); ++i) {
        Json entry = {{"index", i}, {"name", levels[i].name.empty() ? Json(nullptr) : Json(levels[i].name)}};
        if (!levels[i].error.empty()) {
            entry["error"] = levels[i].error;
            list.push_back(entry);
            continue;
        }
        const char* kinds[] = {"solution", "weak"};
        for (size_t k = 0; k < 2; ++k) {
            const RaceOutcome& o = results[i][k].outcome;
            Json result = {{"result", o.result},
                           {"race_time", TimeJson(o.raceTime)},
                           {"opponent_time", TimeJson(o.opponentTime)}};
            if (!o.error.empty()) result["error"] = o.error;
            entry[kinds[k]] = result;
        }
        list.push_back(entry);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << Json({{"levels", list}}).dump(2) << "\n";
    return static_cast<bool>(out);
}

void ReportRaces(const std::vector<LevelRaces>& levels, const std::vector<std::vector<Measured>>& results) {
    double simulated = 0.0, wall = 0.0, ours = 0.0, raw = 0.0, worst = 0.0;
    std::string worstRace;
    std::vector<double> frames, drawing;
    uint64_t raceAllocations = 0, allocatingFrames = 0, racingFrames = 0, goalAllocations = 0, goalFrames = 0;
    size_t rays = 0;
    int rayMismatches = 0;
    std::printf("%-5s %-16s %-8s %-6s %8s %9s %9s %8s %8s %9s %7s %6s %5s %9s %6s\n", "level", "name", "race",
                "result", "sim s", "wall ms", "x real", "frames", "med us", "p99 us", "raw x", "rays", "diff",
                "dev", "allocs");
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i].error.empty()) {
            std::printf("%-5zu %-16s %s\n", i, levels[i].name.c_str(), levels[i].error.c_str());
            continue;
        }
        const char* kinds[] = {"solution", "weak"};
        for (size_t k = 0; k < 2; ++k) {
            const Measured& m = results[i][k];
            const RaceOutcome& o = m.outcome;
            simulated += o.simulatedSeconds;
            wall += m.wallSeconds;
            ours += m.ourSeconds;
            raw += m.rawSeconds;
            const double ratio = m.rawSeconds > 0 ? m.ourSeconds / m.rawSeconds : 0.0;
            if (ratio > worst) {
                worst = ratio;
                worstRace = levels[i].name + " " + kinds[k];
            }
            frames.insert(frames.end(), m.pooled.begin(), m.pooled.end());
            drawing.insert(drawing.end(), m.drawing.begin(), m.drawing.end());
            raceAllocations += m.raceAllocations;
            allocatingFrames += m.allocatingFrames;
            goalAllocations += m.goalAllocations;
            rays += m.rays;
            rayMismatches += m.rayMismatches;
            for (const RaceFrame& f : o.frames) {
                racingFrames += f.phase == RaceFrame::Racing ? 1 : 0;
                goalFrames += f.phase == RaceFrame::Goal ? 1 : 0;
            }
            const std::vector<double> race = m.RaceFrames();
            std::printf(
                "%-5zu %-16s %-8s %-6s %8.2f %9.2f %9.1f %8zu %8.2f %9.2f %7.3f %6zu %5d %9.2g %6llu%s\n", i,
                levels[i].name.c_str(), kinds[k], o.result.c_str(), o.simulatedSeconds, m.wallSeconds * 1e3,
                o.simulatedSeconds / m.wallSeconds, race.size(), Median(m.pooled) * 1e6,
                Percentile(m.pooled, 0.99) * 1e6, ratio, m.rays, m.rayMismatches, m.replayDeviation,
                static_cast<unsigned long long>(m.raceAllocations + m.goalAllocations),
                o.error.empty() ? "" : ("  " + o.error).c_str());
        }
    }
    if (frames.empty()) return;
    const double realTime = simulated / wall;
    ReportFigure("Whole race, headless (x real time)", Format(realTime, 0, "x"), ">= 250x",
                 realTime >= kRealTimeTarget);
    if (raw > 0.0) {
        const double limit = ours / raw;
        ReportFigure("Cost over the physics limit, all races (to the race end)", Format(limit, 2, "x"),
                     "<= 1.10x", limit <= kPhysicsLimitTarget);
        ReportFigure("Cost over the physics limit, worst race",
                     Format(worst, 2, "x") + " (" + worstRace + ")", "<= 1.20x", worst <= kWorstRaceTarget);
        std::printf(
            "(ray casts replayed: %zu; %d found otherwise than in the race, see docs/performance.md)\n", rays,
            rayMismatches);
    }
    const double median = Median(frames), p99 = Percentile(frames, 0.99);
    ReportFigure("Race frame with its UI batch, median", Format(median * 1e3, 3, " ms"), "<= 0.015 ms",
                 median <= kMedianFrameTarget);
    ReportFigure("Race frame with its UI batch, p99 of all frames", Format(p99 * 1e3, 3, " ms"),
                 "<= 0.040 ms", p99 <= kP99FrameTarget);
    std::printf("(of which the UI batch: median %.1f us, p99 %.1f us)\n", Median(drawing) * 1e6,
                Percentile(drawing, 0.99) * 1e6);
    ReportFigure("Allocations in racing frames, any allocator",
                 std::to_string(raceAllocations) + " in " + std::to_string(allocatingFrames) + " of " +
                     std::to_string(racingFrames) + " frames",
                 "0", raceAllocations == 0);
    ReportFigure("Allocations in the goal frames (result, save, report)",
                 std::to_string(goalAllocations) + " in " + std::to_string(goalFrames) + " frames", "0",
                 goalAllocations == 0);
}

// One scaled level raced: a row of the scaling tables, led by `label`.
void ScaledRow(const std::string& label, int levelIndex, int runs) {
    RacePlan plan;
    plan.levelIndex = levelIndex;
    plan.steps = ScalingContent::Steps();
    Measured m = Measure(plan, runs, true);
    const size_t frames = m.RaceFrames().size();
    const double raceSeconds = static_cast<double>(frames) / 60.0;
    std::printf("%-7s %-8s %8zu %8.2f %9.2f %9.1f %8.3f %7.1f %9.2f%s\n", label.c_str(),
                m.outcome.result.c_str(), frames, Median(m.pooled) * 1e6, Percentile(m.pooled, 0.99) * 1e6,
                raceSeconds / m.ourSeconds, m.ourSeconds / m.rawSeconds,
                static_cast<double>(m.rays) / static_cast<double>(std::max<size_t>(frames, 1)),
                m.outcome.raceTime, m.outcome.error.empty() ? "" : ("  " + m.outcome.error).c_str());
}

void ScaledHeader(const char* first) {
    std::printf("\n%-7s %-8s %8s %8s %9s %9s %8s %7s %9s\n", first, "result", "frames", "med us", "p99 us",
                "x real", "raw x", "rays/f", "race s");
}

void ReportScaling(const BenchOptions& options, int runs) {
    const std::vector<int> counts = {2, 8, 16, 30};
    const std::vector<int> lengths = {1, 2, 4, 8};
    std::string error;
    ScalingContent scaling(options.Content(), counts, lengths, error);
    if (!error.empty()) {
        std::printf("block scaling: %s\n", error.c_str());
        return;
    }
    UseContent(scaling.Root());
    ScaledHeader("blocks");
    for (size_t i = 0; i < counts.size(); ++i)
        ScaledRow(std::to_string(counts[i]), scaling.LevelIndex(i), runs);
    ScaledHeader("track");
    for (size_t i = 0; i < lengths.size(); ++i)
        ScaledRow(std::to_string(lengths[i]) + "x", scaling.LengthLevelIndex(i), runs);
    UseContent(options.Content());
}

// Writes each stored race as a script for `fennel --script` (the race, then
// until the end and a few seconds more), for comparing its reports between builds.
int WriteScripts(const std::vector<LevelRaces>& levels, const std::string& folder) {
    for (const LevelRaces& level : levels) {
        if (!level.error.empty()) continue;
        const char* kinds[] = {"solution", "weak"};
        const Json* steps[] = {&level.solution, &level.weak};
        for (size_t k = 0; k < 2; ++k) {
            Json script = {
                {"seed", 1},
                {"save",
                 {{"LevelNum", level.index}, {"NextLevelList", Json::array()}, {"PrevLevelIndex", -1}}},
                {"steps", *steps[k]}};
            script["steps"].push_back({{"waitFor", "RaceEnd"}, {"timeout", 150}});
            script["steps"].push_back({{"wait", 3}});
            const std::string file =
                folder + "/level" + std::to_string(level.index) + "-" + kinds[k] + ".json";
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << script.dump(1) << "\n";
            if (!out) {
                std::fprintf(stderr, "race_bench: cannot write %s\n", file.c_str());
                return 1;
            }
        }
    }
    return 0;
}

RacePlan PlanOf(const LevelRaces& level, const Json& steps) {
    RacePlan plan;
    plan.levelIndex = level.index;
    plan.steps = steps;
    return plan;
}

// Races every level once and lists where the race frames' allocations come from.
int WhereAllocations(const std::vector<LevelRaces>& levels) {
    RaceOptions options;
    options.sampleAllocations = true;
    for (const LevelRaces& level : levels) {
        if (!level.error.empty()) continue;
        for (const Json* steps : {&level.solution, &level.weak})
            RunRace(PlanOf(level, *steps), options);
    }
    PrintAllocationSamples();
    return 0;
}

}  // namespace

int Main(int argc, char** argv) {
    BenchOptions options(argc, argv);
    UseContent(options.Content());
    const int runs = std::max(1, options.Runs(3));
    std::vector<LevelRaces> levels = ReadLevelRaces(options.Solutions(), 1);
    if (options.Has("where-allocations")) return WhereAllocations(levels);
    if (options.Has("write-scripts")) return WriteScripts(levels, options.Get("write-scripts"));
    if (levels.empty()) {
        std::fprintf(stderr, "race_bench: %s has no main scene with levels\n", options.Content().c_str());
        return 1;
    }
    std::printf("content %s, %zu levels, %d runs per race\n\n", options.Content().c_str(), levels.size(),
                runs);
    std::vector<std::vector<Measured>> results(levels.size());
    for (const LevelRaces& level : levels) {
        if (!level.error.empty()) continue;
        for (const Json* steps : {&level.solution, &level.weak}) {
            results[static_cast<size_t>(level.index)].push_back(
                Measure(PlanOf(level, *steps), runs, !options.Has("no-replay")));
        }
    }
    ReportRaces(levels, results);
    if (options.Has("autoplay-report") &&
        !WriteAutoplayReport(options.Get("autoplay-report"), levels, results)) {
        std::fprintf(stderr, "race_bench: cannot write %s\n", options.Get("autoplay-report").c_str());
        return 1;
    }
    if (!options.Has("no-scaling")) ReportScaling(options, runs);
    return 0;
}

}  // namespace Fennel::Bench

int main(int argc, char** argv) {
    return Fennel::Bench::Main(argc, argv);
}
