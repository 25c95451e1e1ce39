/*
 * Runs arbitrary bytes through the game's parsers and loaders and checks what comes out. Where an
 * input can be refused, the refusal must give a reason; where it is accepted, the result is put to
 * use or checked against its limits, and a broken rule ends in Require. Many inputs share one
 * process, so the entries set up a fresh store, scene or session, or rewrite their scratch files,
 * instead of relying on what the last input left.
 */
#include "tests/fuzz/FuzzEntries.h"

#include "app/CommandLine.h"
#include "app/LevelChecker.h"
#include "app/ScriptRunner.h"
#include "core/Singleton.h"
#include "engine/log/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/JsonText.h"
#include "engine/scene/Template.h"
#include "engine/store/PlayerStore.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/util/Utf8.h"
#include "game/GameStartup.h"
#include "game/flow/GameRuleSystem.h"
#include "game/flow/SaveData.h"
#include "game/flow/SaveDataSystem.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Fennel::Fuzz {
namespace {

constexpr uint64_t kScriptFrames = 900;  // frames a fuzzed script may run

// Aborts rather than using a test assertion, so that a fuzzer sees a crash and keeps the input.
// Abort skips static destructors, so the scratch folder stays behind in that case.
void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of this process's own for the files --validate reads, removed at exit.
class ScratchFolder {
public:
    // The process id keeps fuzzers running side by side out of each other's files.
    ScratchFolder() : dir_(std::filesystem::path(FENNEL_FUZZ_SCRATCH_DIR) / std::to_string(getpid())) {
        std::filesystem::create_directories(dir_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The error_code overload reports a failed removal instead of throwing, which in a
        // destructor would end the program.
        std::filesystem::remove_all(dir_, ignored);
    }
    // A copy's destructor would delete the folder while the other object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Write(const std::string& name, const std::string& text) const {
        std::filesystem::path file = dir_ / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        Require(bool(out.flush()), "the scratch file is written");
        return file.string();
    }

private:
    std::filesystem::path dir_;
};

}  // namespace

void Init() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::Log::SetStderrEnabled(false);
    RegisterAllComponents();
    Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_FUZZ_CONTENT_DIR);
}

void SaveRecord(const uint8_t* data, size_t size) {
    Init();
    Singleton::Init();
    Engine::PlayerStore::SetActive(Engine::PlayerStore::InMemory());
    Engine::PlayerStore::Active().SetString(SaveDataSystem::Key, Text(data, size));
    SaveDataSystem system;
    system.LoadSaveData();
    SaveData* record = Singleton::Entities().GetSingleton<SaveData>();
    Require(record != nullptr, "a record is registered whatever was stored");
    Require(record->LevelNum >= 0, "no record starts below the first stage");
    // Kept because the draws below change the registered record in place through the pointer.
    const SaveData original = *record;
    for (int32_t levels : {0, 1, 2, 3, 8}) {
        *record = original;
        for (int draw = 0; draw < 4; ++draw) {
            // With no levels the index must be -1, with 3 it must be 0, 1 or 2, however far
            // LevelNum has run past the count.
            int32_t index = GameRuleSystem::GetNextLevelIndexFromSaveData(record->LevelNum, levels);
            Require(levels == 0 ? index == -1 : (index >= 0 && index < levels), "the chosen level exists");
            // Stops at INT32_MAX, since a stored record may already hold it and signed overflow is
            // undefined.
            record->LevelNum = record->LevelNum < INT32_MAX ? record->LevelNum + 1 : record->LevelNum;
        }
    }
    // What is written reads back the same.
    *record = original;
    system.Save();
    std::string written = Engine::PlayerStore::Active().GetString(SaveDataSystem::Key);
    SaveData again;
    std::string error;
    Require(Engine::FromJsonText(written, again, error), "a saved record reads back");
    Require(again.LevelNum == original.LevelNum && again.PrevLevelIndex == original.PrevLevelIndex &&
                again.NextLevelList == original.NextLevelList,
            "a saved record reads back equal");
    // system is a local that no World created, so its teardown is called by hand.
    system.OnDestroy();
}

void TemplateText(const uint8_t* data, size_t size) {
    Init();
    std::unique_ptr<Engine::Template> t =
        Engine::TemplateLibrary::Global().LoadText(Text(data, size), "fuzz.json");
    if (!t->Valid()) {
        Require(!t->Errors().empty(), "an invalid template says why");
        return;
    }
    Singleton::Init();
    Engine::Scene* previous = Engine::Scene::Active();
    {
        Engine::Scene scene;
        Engine::Scene::SetActive(&scene);
        if (t->RootCount() == 1) {
            Engine::Instantiate(*t);
        } else {
            Require(Engine::LoadScene(*t, scene), "a valid template loads as a scene");
        }
        scene.FlushDestroyed();
    }
    // Put back after the block, so that the local scene does not stay the active one once it is
    // destroyed.
    Engine::Scene::SetActive(previous);
}

void ScriptText(const uint8_t* data, size_t size) {
    Init();
    std::vector<std::string> errors;
    std::optional<App::Script> script = App::ParseScriptText(Text(data, size), "fuzz.json", errors);
    if (!script) {
        Require(!errors.empty(), "a refused script says why");
        return;
    }
    Engine::Runtime session(GameRuntime(Engine::PlayerStore::InMemory(), script->seed));
    if (script->save) Engine::PlayerStore::Active().SetString(SaveDataSystem::Key, *script->save);
    if (!session.LoadScene(kMainScene)) return;
    App::ScriptRunner runner(session);
    // Bounds the run, as a script could otherwise ask for a huge number of frames.
    runner.SetFrameBudget(kScriptFrames);
    // Gives the level-loading routine time to finish before the first step, as
    // GameFixture::WaitForLoad does.
    runner.Frames(70);
    runner.Run(script->steps);
    (void)runner.Report();
}

void ValidatedFile(const uint8_t* data, size_t size) {
    Init();
    // Static, so one folder serves every input and goes when the process exits; each input
    // overwrites the same file names.
    static const ScratchFolder scratch;
    const std::string text = Text(data, size);
    // The name decides which checks run: a level's, or its solution file's.
    for (const char* name : {"Fuzz.json", "Fuzz.solution.json"}) {
        const std::string file = scratch.Write(name, text);
        const std::vector<std::string> errors = App::ValidateLevelFile(file);
        // --validate a.json a.json must not judge the second copy differently.
        Require(App::ValidateLevelFile(file) == errors, "a file checked twice gets the same errors");
    }
    // And as a sprite description, with the picture it names in the test scene data.
    const std::vector<std::string> sheet = Engine::CheckSpriteSheetFile(scratch.Write("Sheet.json", text));
    for (const std::string& e : sheet)
        Require(Engine::IsValidUtf8(e), "a sprite description's errors are valid UTF-8");
}

void Arguments(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    const std::string text = Text(data, size);
    // size does not change, so the loop ends at the break alone. The bytes a, NUL, b give two
    // arguments, a trailing NUL adds an empty one, and no bytes give none.
    for (size_t start = 0; size > 0;) {
        const size_t end = text.find('\0', start);
        // At the last argument end is npos; the count is then huge and substr cuts it to what is
        // left.
        args.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::string error;
    const std::optional<App::Options> o = App::ParseCommandLine(args, error);
    if (!o) {
        Require(!error.empty(), "a refused command line says why");
        return;
    }
    Require(o->width >= 16 && o->width <= 8192 && o->height >= 16 && o->height <= 8192,
            "the screen is 16 to 8192 pixels each way");
    // Infinity would pass the comparison with zero, hence the separate check.
    Require(std::isfinite(o->frameDelta) && o->frameDelta > 0.0,
            "a headless frame lasts a finite, positive time");
    Require(o->recordNpc.empty() || !o->script.empty(), "recording an opponent has a script to play");
    Require(o->soak == 0 || o->headless, "a soak runs headless");
}

}  // namespace Fennel::Fuzz
