/*
 * Drives the game from the command line to play scripts, time races, record an opponent, list
 * event listeners and draw a track, and edits content files to add a level. The commands that play
 * follow one path: set the screen size, build a runtime over a player store, load the main scene,
 * then let StartPlaying bring a ScriptRunner to a playable level. Which level comes first is
 * decided by the "SaveData" text in the store, so it has to be written before frames run. Runtime,
 * store and scene are reached through global accessors such as PlayerStore::Active() and
 * Singleton::Entities(), which is why those calls come after the runtime is built. Results leave
 * as JSON reports, printed lines or rewritten content files, together with an exit code.
 */
#include "app/Tools.h"

#include "app/ScriptRunner.h"
#include "core/Level.h"
#include "core/Main.h"
#include "core/Player.h"
#include "core/Singleton.h"
#include "core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/WindowHost.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/JsonInput.h"
#include "engine/scene/JsonText.h"
#include "engine/scene/Template.h"
#include "engine/store/PlayerStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/util/Utf8.h"
#include "game/GameStartup.h"
#include "game/assembly/NpcCommandRecordSystem.h"
#include "game/assembly/NpcCommandRecorder.h"
#include "game/data/Canvas3D.h"
#include "game/data/Car.h"
#include "game/data/NPC.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Fennel::App {
namespace {

using Engine::Json;

constexpr double kRaceTimeout = 150.0;    // seconds of game time a timed race may last
constexpr uint64_t kFadeOpenFrames = 30;  // the fade after a level load (24 ticks and a margin)

// Gives the text a closing newline on both routes. An open that fails leaves the stream in its
// failed state, so the single check after the write covers that case too.
bool WriteText(const std::string& file, const std::string& text) {
    if (file.empty()) {
        std::fputs(text.c_str(), stdout);
        std::fputc('\n', stdout);
        return true;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text << "\n";
    if (!out) Engine::Log::Error("cannot write " + file);
    return static_cast<bool>(out);
}

// The session ready to play: the first level loaded and the fade open.
bool StartPlaying(ScriptRunner& runner) {
    // The main scene has to be loaded before this call, as it is in each caller. Steps that ran
    // before the level is there would find no player, opponent or canvas to act on.
    if (!runner.WaitFor("OnLevelLoaded", 10.0)) {
        Engine::Log::Error("no level was loaded");
        return false;
    }
    runner.Frames(kFadeOpenFrames);
    return true;
}

// The recorder drops what was placed before the race start; for the tool those
// placements are the opponent's starting blocks. Before the recorder's own race
// start runs, the build is kept; after it, the build is put back in front and the
// recording goes on after it, in race time (the switch the recorder leaves to
// whoever records). Removals of starting blocks then name their adds rightly.
struct RecorderRaceStart {
    NpcCommandRecorder* recorder;
    // The commands placed before the race start, held only between Before and After of the same
    // raise.
    std::vector<Command> build;
    void Before() {
        build.clear();
        NPC* npc = recorder->TargetNpc.Get();
        if (!npc) return;
        // Only the first NextIndex entries were placed in this session; later ones are left from
        // the opponent's earlier script. The count is clamped at both ends: with 12 commands, a
        // NextIndex of 5 keeps 5, -1 keeps none and 20 keeps 12.
        size_t n = std::min(npc->commands.size(), static_cast<size_t>(std::max(recorder->NextIndex, 0)));
        build.assign(npc->commands.begin(), npc->commands.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void After() {
        NPC* npc = recorder->TargetNpc.Get();
        if (!npc) return;
        // The list only ever grows here. Entries past the build stay where they are and are
        // written over as the recording goes on.
        if (npc->commands.size() < build.size()) npc->commands.resize(build.size());
        std::copy(build.begin(), build.end(), npc->commands.begin());
        // With a build of 5 commands the next one recorded lands at index 5, straight after them.
        // A lower value would overwrite the starting blocks.
        recorder->NextIndex = static_cast<int32_t>(build.size());
        recorder->IsStarted = true;
        // The opponent stays where it is: its list is being written over, and
        // replaying the new entries as they come would place blocks it does not have.
        npc->StopAllRoutines();
    }
};

// The save text that makes the game open at this level. Index 2 gives a LevelNum of 2 with an
// empty list of next levels and no previous one (-1).
std::string SaveRecordFor(int levelIndex) {
    return "{\"LevelNum\":" + std::to_string(levelIndex) + ",\"NextLevelList\":[],\"PrevLevelIndex\":-1}";
}

// Makes the level at `levelPath` the one the game loads first, by its place in
// the main scene's list; false, said on stderr, when the list does not hold it.
bool ChooseLevel(const std::string& levelPath) {
    // Needs the main scene loaded, since the list is read from its Main component, and must run
    // before StartPlaying, which waits for the level that the save names. With no Main the loop
    // does not run and the path is reported as not in the list.
    const Main* main = Singleton::Entities().GetSingleton<Main>();
    for (size_t i = 0; main && i < main->LevelPrefabs.size(); ++i) {
        if (main->LevelPrefabs[i].path == levelPath) {
            Engine::PlayerStore::Active().SetString("SaveData", SaveRecordFor(static_cast<int>(i)));
            return true;
        }
    }
    std::fprintf(stderr, "fennel: %s is not in the main scene's level list\n", levelPath.c_str());
    return false;
}

// To two decimals, for the report: 12.346 becomes 1234.6, then 1235, then 12.35.
double Rounded(double v) {
    return std::round(v * 100.0) / 100.0;
}

}  // namespace

int RunScriptCommand(const std::string& scriptFile, const std::string& reportFile,
                     const std::string& storeFile, const std::string& screenshot, int width, int height,
                     double frameDelta) {
    std::vector<std::string> errors;
    std::optional<Script> script = ReadScript(scriptFile, errors);
    if (!script) {
        for (const std::string& e : errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    Engine::Screen::SetSize(width, height);
    // Every error line of the game (a level skipped, a store that fails) fails the run too.
    Engine::LogCapture log;
    std::unique_ptr<Engine::PlayerStore> store =
        storeFile.empty() ? Engine::PlayerStore::InMemory() : Engine::PlayerStore::OpenPlayers(storeFile);
    if (!store) return 1;
    Engine::Runtime runtime(GameRuntime(std::move(store), script->seed));
    // Written once the runtime holds the store and before the scene loads, so a save given by the
    // script replaces the one in the store file from the very start.
    if (script->save) Engine::PlayerStore::Active().SetString("SaveData", *script->save);
    if (!runtime.LoadScene(kMainScene)) return 1;
    ScriptRunner runner(runtime);
    runner.SetFrameDelta(frameDelta);
    // Without a level the steps are skipped, but the run does not stop: the screenshot and the
    // report below are still made, so that a failed run can be looked into.
    bool ok = StartPlaying(runner) && runner.Run(script->steps);
    // Taken after the last step, so the picture shows the state in which the script left the game.
    if (!screenshot.empty()) {
        std::string error;
        if (!Engine::CaptureFrames(runtime.Loop(), {width, height, 1, frameDelta, 4, screenshot}, &error)) {
            Engine::Log::Error("screenshot: " + error);
            ok = false;
        }
    }
    Json report = runner.Report();
    // The report is built first and the captured lines are added to it, so its "errors" list holds
    // both kinds. The check after the loop then covers errors that no step noticed.
    for (const Engine::LogEntry& e : log.Entries()) {
        if (e.level == Engine::LogLevel::Error) report["errors"].push_back("error line: " + e.text);
    }
    ok = ok && report["errors"].empty();
    if (!WriteText(reportFile, Engine::DumpJson(report, 2))) return 1;
    for (const std::string& e : runner.Errors()) {
        std::fprintf(stderr, "%s: %s\n", Engine::ValidUtf8(scriptFile).c_str(), e.c_str());
    }
    return ok ? 0 : 1;
}

namespace {

// What one race gave. A race that breaks off early keeps "unfinished" and two null times, and Race
// says why through its error argument.
struct RaceResult {
    std::string result;  // "win", "lose" or "unfinished"
    Json raceTime;       // seconds from the race start to the player's arrival, or null
    Json opponentTime;   // the same for the opponent
};

// One race of level `index` built by `steps`, timed for both cars.
RaceResult Race(int index, const Json& steps, uint64_t seed, double frameDelta, std::string& error) {
    // A runtime and an in-memory store of its own for each race, so nothing from an earlier race,
    // progress included, reaches this one.
    Engine::Runtime runtime(GameRuntime(Engine::PlayerStore::InMemory(), seed));
    Engine::PlayerStore::Active().SetString("SaveData", SaveRecordFor(index));
    RaceResult r{"unfinished", nullptr, nullptr};
    if (!runtime.LoadScene(kMainScene)) {
        error = "the main scene does not load";
        return r;
    }
    ScriptRunner runner(runtime);
    runner.SetFrameDelta(frameDelta);
    runner.SetKeepRacing(true);
    if (!StartPlaying(runner) || !runner.Run(steps)) {
        error = runner.Errors().empty() ? "the level does not load" : runner.Errors().front();
        return r;
    }
    // A negative time means that the channel has not been raised yet. The steps may have started
    // the race themselves; if not, it is waited for here, and the time is read again below because
    // the first reading was still negative.
    double start = runner.Recorder().TimeOf("RaceStart");
    if (start < 0.0 && !runner.WaitFor("RaceStart", 30.0)) {
        error = "the race never started";
        return r;
    }
    start = runner.Recorder().TimeOf("RaceStart");
    Player* player = Singleton::Entities().GetSingleton<Player>();
    NPC* npc = Singleton::Entities().GetSingleton<NPC>();
    std::string playerName = player && player->car ? player->car->Object().Name() : "";
    std::string npcName = npc && npc->Car ? npc->Car->Object().Name() : "";
    double playerAt = -1.0, npcAt = -1.0;
    std::string first;
    // Goes through the whole list of raises on each call, which is harmless because an arrival
    // already noted is not overwritten. Raises from before the race start are passed over. The
    // order of the raises decides who was first, so two cars with the same time still have one
    // winner.
    auto scan = [&] {
        for (const auto& raise : runner.Recorder().Raises()) {
            if (raise.channel != "OnHitGoalLine" || raise.time < start || raise.args.empty()) continue;
            std::string car = raise.args[0].is_string() ? raise.args[0].get<std::string>() : "";
            if (car == playerName && playerAt < 0.0) playerAt = raise.time;
            if (car == npcName && npcAt < 0.0) npcAt = raise.time;
            if (first.empty() && (car == playerName || car == npcName)) first = car;
        }
    };
    // Goes on until both cars have arrived, not just the winner, because both times are reported.
    // Looking only once in 30 frames costs no precision: the times are those stored with the
    // raises. The timeout ends a race in which a car never reaches the goal.
    while ((playerAt < 0.0 || npcAt < 0.0) && Engine::Time::ScaledTime() - start < kRaceTimeout) {
        runner.Frames(30);
        scan();
    }
    if (playerAt >= 0.0) r.raceTime = Rounded(playerAt - start);
    if (npcAt >= 0.0) r.opponentTime = Rounded(npcAt - start);
    // One arrival is enough for a result: if only the player reaches the goal it is a "win" with a
    // null opponent time. With no arrival at all it stays "unfinished".
    if (!first.empty()) r.result = first == playerName ? "win" : "lose";
    return r;
}

}  // namespace

int RunAutoplay(const std::string& reportFile, uint64_t seed, int width, int height, double frameDelta) {
    Engine::Screen::SetSize(width, height);
    RegisterAllComponents();
    std::vector<std::string> levels;
    {
        // This runtime serves only to read the level list. The block ends it before the races
        // build theirs, and the paths are copied out as strings because the scene's objects go
        // with it.
        Engine::Runtime probe(GameRuntime(Engine::PlayerStore::InMemory(), seed));
        if (!probe.LoadScene(kMainScene)) return 1;
        if (Main* main = Singleton::Entities().GetSingleton<Main>()) {
            for (const auto& ref : main->LevelPrefabs)
                levels.push_back(ref.path);
        }
    }
    Json list = Json::array();
    bool allAsExpected = true;
    const auto& root = Engine::TemplateLibrary::Global().ContentRoot();
    for (size_t i = 0; i < levels.size(); ++i) {
        Json entry = {{"index", i}, {"name", nullptr}};
        if (const Engine::Template* t = Engine::TemplateLibrary::Global().Load(levels[i]))
            entry["name"] = t->RootName();
        std::filesystem::path solutionFile = root / (levels[i] + ".solution.json");
        Solution solution;
        std::vector<std::string> problems;
        // A level without a readable solution file fails the whole command, but the other levels
        // are still raced. Taking the front problem relies on ReadSolutionFile giving at least one
        // whenever it returns false.
        if (!ReadSolutionFile(solutionFile.string(), solution, problems)) {
            entry["error"] = problems.front();
            allAsExpected = false;
            list.push_back(entry);
            continue;
        }
        // The weak car is raced to show that the level can be lost. An "unfinished" race is
        // unexpected for either kind, and so is a result that came with an error.
        for (const char* kind : {"solution", "weak"}) {
            std::string error;
            const Json& steps = std::string(kind) == "solution" ? solution.solution : solution.weak;
            RaceResult r = Race(static_cast<int>(i), steps, seed, frameDelta, error);
            Json result = {
                {"result", r.result}, {"race_time", r.raceTime}, {"opponent_time", r.opponentTime}};
            if (!error.empty()) result["error"] = error;
            entry[kind] = result;
            bool expected = r.result == (std::string(kind) == "solution" ? "win" : "lose");
            allAsExpected = allAsExpected && expected && error.empty();
            std::fprintf(stderr, "level %zu %s: %s (%s s, opponent %s s)%s\n", i, kind, r.result.c_str(),
                         r.raceTime.dump().c_str(), r.opponentTime.dump().c_str(),
                         expected ? "" : "  <- unexpected");
        }
        list.push_back(entry);
    }
    Json report = {{"levels", list}};
    if (!WriteText(reportFile, Engine::DumpJson(report, 2))) return 1;
    return allAsExpected ? 0 : 1;
}

int RunChannelList(uint64_t seed, int width, int height) {
    Engine::Screen::SetSize(width, height);
    Engine::Runtime runtime(GameRuntime(Engine::PlayerStore::InMemory(), seed));
    if (!runtime.LoadScene(kMainScene)) return 1;
    // Listeners join at start-up and at each level load: the list is read once both have run.
    size_t loads = 0;
    // Listeners are bound to a method of an object, so this small receiver carries the count out
    // to `loads`.
    struct Counter {
        size_t* n;
        void On() { ++*n; }
    } counter{&loads};
    runtime.Driver().RunFrame(1.0 / 60.0);
    // Put in to be called last, so that the level's other listeners have run by the time the count
    // goes up.
    Singleton::Events().OnLevelLoaded.InsertAtLastListener<&Counter::On>(&counter);
    // At most 600 frames of 1/60 s, which is 10 seconds of game time, and fewer once a level has
    // loaded.
    for (int i = 0; i < 600 && loads == 0; ++i)
        runtime.Driver().RunFrame(1.0 / 60.0);
    // Taken out before the printing, or the tool's own listener would appear in the list.
    Singleton::Events().OnLevelLoaded.RemoveListener<&Counter::On>(&counter);
    if (loads == 0) {
        std::fprintf(stderr, "fennel: no level was loaded, so the listeners of a level are missing below\n");
    }
    Singleton::Events().ForEachChannel([](const char* name, auto& channel) {
        std::printf("%s\n", name);
        const auto& list = channel.Listeners();
        // Walks from the back because listeners run last-added first. Of three listeners, index 2
        // is printed as 1 and index 0 as 3. Testing before the decrement keeps the unsigned index
        // from wrapping, also when the list is empty.
        for (size_t i = list.size(); i-- > 0;) {
            std::printf("  %zu. %.*s\n", list.size() - i, static_cast<int>(list[i].Name().size()),
                        list[i].Name().data());
        }
    });
    return loads > 0 ? 0 : 1;
}

int RunRecordNpc(const std::string& levelPath, const std::string& scriptFile, int width, int height,
                 double frameDelta) {
    std::vector<std::string> errors;
    std::optional<Script> script = ReadScript(scriptFile, errors);
    if (!script) {
        for (const std::string& e : errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    Engine::Screen::SetSize(width, height);
    Engine::Runtime runtime(GameRuntime(Engine::PlayerStore::InMemory(), script->seed));
    if (!runtime.LoadScene(kMainScene)) return 1;
    // A level that is not in the list counts as a wrong command line, hence 2 and not 1.
    if (!ChooseLevel(levelPath)) return 2;
    ScriptRunner runner(runtime);
    runner.SetFrameDelta(frameDelta);
    if (!StartPlaying(runner)) return 1;
    World::Active()->CreateSystem<NpcCommandRecordSystem>();
    NPC* npc = Singleton::Entities().GetSingleton<NPC>();
    if (!npc) {
        std::fprintf(stderr, "fennel: %s has no opponent to record for\n", levelPath.c_str());
        return 1;
    }
    NpcCommandRecorder& recorder =
        Engine::CreateObject("NpcCommandRecorder", &npc->GetTransform()).AddComponent<NpcCommandRecorder>();
    recorder.TargetNpc = npc;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(
             Engine::TemplateLibrary::Global().ContentRoot() / "blocks", ec)) {
        if (f.path().extension() == ".json")
            recorder.BlockPrefabs.push_back({"blocks/" + f.path().stem().string()});
    }
    // Listeners run last-added first: Before ahead of the recorder, After behind it.
    RecorderRaceStart start{&recorder, {}};
    // `start` is a local object and the channel refers to it by address, so both listeners are
    // removed again right after the steps have run.
    Singleton::Events().RaceStart.AddListener<&RecorderRaceStart::Before>(&start);
    Singleton::Events().RaceStart.InsertAtLastListener<&RecorderRaceStart::After>(&start);
    // A failed step does not stop the writing below; what was recorded up to then is still saved
    // and only the exit code tells of it.
    bool ok = runner.Run(script->steps);
    Singleton::Events().RaceStart.RemoveListener<&RecorderRaceStart::Before>(&start);
    Singleton::Events().RaceStart.RemoveListener<&RecorderRaceStart::After>(&start);
    // Indexes were recorded on the canvas in use; the script holds authored cells.
    Canvas3DGroup* group = Singleton::Entities().GetSingleton<Canvas3DGroup>();
    Engine::Vec2i offset =
        group && group->CurrentCanvas ? group->CurrentCanvas->InitIndexOffset : Engine::Vec2i(0);
    // Cut at NextIndex for the same reason as in Before: what lies behind it belongs to the
    // opponent's old script. If 7 commands were recorded over a script of 12, the last 5 are
    // dropped.
    std::vector<Command> commands(
        npc->commands.begin(),
        npc->commands.begin() +
            std::min<size_t>(npc->commands.size(), size_t(std::max(recorder.NextIndex, 0))));
    const std::filesystem::path root = Engine::TemplateLibrary::Global().ContentRoot();
    for (Command& c : commands) {
        // Removals are passed over whole: neither the shift to authored cells nor the change of
        // block applies to them.
        if (c.Remove) continue;
        // With an offset of (2, 0), the recorded cell (5, 1) is written as (3, 1).
        c.index -= offset;
        // The opponent builds from the look-less twins of the player's blocks where
        // the content has them, so its blocks stay out of the player's sight.
        const std::string prefix = "blocks/";
        if (c.block.path.rfind(prefix, 0) == 0) {
            std::string twin = "npcblocks/" + c.block.path.substr(prefix.size());
            if (std::filesystem::exists(root / (twin + ".json"), ec)) c.block.path = twin;
        }
    }
    // As an author writes them: members at their defaults left out, times in milliseconds.
    Command unset;
    // The defaults come from serialising an untouched Command, so a member added to the type later
    // is handled without a change here.
    const Engine::Json defaults = Engine::Json::parse(Engine::ToJsonText(unset));
    Engine::Json list = Engine::Json::array();
    for (Command& c : commands) {
        // A time of 1.23456 is stored as 1.235. The time is kept even when it equals the default,
        // so each entry shows when it happens.
        c.time = std::round(c.time * 1000.0f) / 1000.0f;
        Engine::Json entry = Engine::Json::parse(Engine::ToJsonText(c));
        for (auto it = defaults.begin(); it != defaults.end(); ++it) {
            if (it.key() != "time" && entry.contains(it.key()) && entry[it.key()] == it.value())
                entry.erase(it.key());
        }
        list.push_back(std::move(entry));
    }
    std::string file = (Engine::TemplateLibrary::Global().ContentRoot() / (levelPath + ".json")).string();
    std::string error;
    if (!Engine::WriteComponentValues(file, "NPC", Engine::Json{{"commands", list}}.dump(), error)) {
        std::fprintf(stderr, "fennel: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "recorded %zu commands into %s\n", commands.size(), file.c_str());
    return ok ? 0 : 1;
}

int RunNewLevel(const std::string& name, const std::string& from) {
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "fennel: %s\n", why.c_str());
        return 2;
    };
    // Both names become parts of file paths. Without slashes and dots they cannot point outside
    // the levels folder or carry an extension of their own.
    auto plain = [](const std::string& n) {
        return !n.empty() && n.size() <= 64 && std::all_of(n.begin(), n.end(), [](char c) {
            // The cast matters: std::isalnum is undefined for negative values, which a plain char
            // can hold for bytes outside ASCII.
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
        });
    };
    if (!plain(name))
        return fail("--new-level needs a name of letters, digits, '_' and '-', got '" + name + "'");
    if (!plain(from)) return fail("--from needs a level name such as Level03, got '" + from + "'");
    const std::filesystem::path root = Engine::TemplateLibrary::Global().ContentRoot();
    const std::filesystem::path source = root / "levels" / (from + ".json");
    const std::filesystem::path target = root / "levels" / (name + ".json");
    std::error_code ec;
    // Both checks come before the first write, so a wrong source or a name in use leaves the
    // content as it was.
    if (!std::filesystem::exists(source, ec)) return fail(source.string() + " does not exist");
    if (std::filesystem::exists(target, ec))
        return fail(target.string() + " exists already; nothing was changed");
    // The new level's ID: above every level's in the main scene's list.
    Engine::Json scene;
    std::string error;
    if (!Engine::ReadJsonFile(root / "Main.scene.json", scene, error))
        return fail("Main.scene.json: " + error);
    Engine::Json list;
    for (const Engine::Json& o : scene["objects"]) {
        for (const Engine::Json& c : o.value("components", Engine::Json::array())) {
            if (c.value("type", "") == "Main") list = c.value("LevelPrefabs", Engine::Json::array());
        }
    }
    // Levels that cannot be read are passed over. IDs of 3, 7 and 5 give the new level 8; with no
    // level to read it gets 1.
    int32_t id = 0;
    for (const Engine::Json& path : list) {
        Engine::Json level;
        if (!path.is_string() ||
            !Engine::ReadJsonFile(root / (path.get<std::string>() + ".json"), level, error))
            continue;
        for (const Engine::Json& c : level["objects"][0].value("components", Engine::Json::array())) {
            if (c.value("type", "") == "Level") id = std::max(id, c.value("ID", 0));
        }
    }
    // The copy, under its own name: the root object's name says which level a log line means.
    std::string text;
    {
        // Copied as raw text, not parsed and written again, so the formatting of the source
        // survives.
        std::ifstream in(source, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string oldName = "\"name\": \"" + from + "\"";
    // Only the first "name" in the text is looked at, and it is changed only if it holds exactly
    // the source's name. Otherwise the copy keeps the name it has.
    if (const size_t at = text.find("\"name\": ");
        at != std::string::npos && text.compare(at, oldName.size(), oldName) == 0)
        text.replace(at, oldName.size(), "\"name\": \"" + name + "\"");
    {
        // The block closes the file before WriteComponentValues opens it again to change the ID.
        std::ofstream out(target, std::ios::binary);
        out << text;
        if (!out) return fail(target.string() + ": cannot write it");
    }
    if (!Engine::WriteComponentValues(target.string(), "Level", Engine::Json{{"ID", id + 1}}.dump(), error)) {
        // Without its own ID the copy would share the source's, so it is removed, which also
        // leaves the name free for another try.
        std::filesystem::remove(target, ec);
        return fail(error);
    }
    const std::filesystem::path solution = root / "levels" / (from + ".solution.json");
    if (std::filesystem::exists(solution, ec))
        std::filesystem::copy_file(solution, root / "levels" / (name + ".solution.json"), ec);
    // The main scene is changed last, so it does not name a level before that level's file exists
    // with its ID.
    list.push_back("levels/" + name);
    if (!Engine::WriteComponentValues((root / "Main.scene.json").string(), "Main",
                                      Engine::Json{{"LevelPrefabs", list}}.dump(), error)) {
        return fail(error);
    }
    std::printf("made %s from %s (Level ID %d), with its solution to edit, last in the level list\n",
                target.string().c_str(), source.string().c_str(), id + 1);
    return 0;
}

int RunTrackPicture(const std::string& levelPath, const std::string& out, int width, int height) {
    Engine::Screen::SetSize(width, height);
    Engine::Runtime runtime(GameRuntime(Engine::PlayerStore::InMemory(), 1));
    if (!runtime.LoadScene(kMainScene)) return 1;
    if (!ChooseLevel(levelPath)) return 2;
    ScriptRunner runner(runtime);
    if (!StartPlaying(runner)) return 1;
    const Level* level = Singleton::Entities().GetSingleton<Level>();
    if (!level || !level->carAtStartPos || !level->goalLine) {
        std::fprintf(stderr, "fennel: %s has no start or goal to frame\n", levelPath.c_str());
        return 1;
    }
    // The game's own views and screens off; one camera straight down over the track.
    std::vector<Engine::Camera*> cameras;
    // Gathered before the picture's own camera is created below, so that one is not switched off
    // with the others.
    Engine::Camera::AllInOrder(runtime.GetScene(), cameras);
    for (Engine::Camera* c : cameras)
        c->Object().SetActive(false);
    std::vector<Engine::Canvas*> canvases;
    Engine::Canvas::AllInDrawOrder(runtime.GetScene(), canvases);
    for (Engine::Canvas* c : canvases)
        c->Object().SetActive(false);
    const Engine::Vec3 start = level->carAtStartPos->GetTransform().Position();
    const Engine::Vec3 goal = level->goalLine->Position();
    const Engine::Vec3 forward = level->Forward(), up = level->Up();
    // Measured along the track's forward direction only; a goal set higher or to the side adds
    // nothing. The minimum of 1 keeps the view usable when start and goal coincide or the goal
    // lies behind.
    const float length = std::max(glm::dot(goal - start, forward), 1.0f);
    const Engine::Vec3 middle = start + forward * (length * 0.5f);
    Engine::SceneObject& o = Engine::CreateObject("TrackPicture");
    // The camera looks along -up, so the track's forward serves as the upward direction of the
    // picture; `up` itself would be parallel to the view and define no orientation. This is also
    // what puts the goal above the start.
    o.GetTransform().SetPose(middle + up * 150.0f, Engine::LookRotation(-up, forward));
    Engine::Camera& camera = o.AddComponent<Engine::Camera>();
    camera.projection = Engine::Projection::Orthographic;
    // Half the track and 8 units to spare, counted from the middle: a track of 60 units gives 38.
    camera.orthographicSize = length * 0.5f + 8.0f;
    // The camera hangs 150 units above the track, so the far plane has to lie well beyond that for
    // the ground and what is below it to be drawn.
    camera.farClip = 400.0f;
    camera.background = {0.55f, 0.78f, 0.95f, 1.0f};
    std::string error;
    if (!Engine::CaptureFrames(runtime.Loop(), {width, height, 2, 1.0 / 60.0, 4, out}, &error)) {
        std::fprintf(stderr, "fennel: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %s from above, start at the bottom, goal %.1f units up the picture\n", out.c_str(),
                levelPath.c_str(), length);
    return 0;
}

}  // namespace Fennel::App
