#include "tests/fuzz/FuzzEntries.h"

#include "app/GameSession.h"
#include "app/ScriptRunner.h"
#include "core/Singleton.h"
#include "engine/log/Log.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/JsonText.h"
#include "engine/scene/Template.h"
#include "engine/store/PlayerStore.h"
#include "game/flow/GameRuleSystem.h"
#include "game/flow/SaveData.h"
#include "game/flow/SaveDataSystem.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Fennel::Fuzz {
namespace {

constexpr uint64_t kScriptFrames = 900;  // frames a fuzzed script may run

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace

void Init() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::Log::SetStderrEnabled(false);
    App::RegisterAllComponents();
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
    const SaveData original = *record;
    for (int32_t levels : {0, 1, 2, 3, 8}) {
        *record = original;
        for (int draw = 0; draw < 4; ++draw) {
            int32_t index = GameRuleSystem::GetNextLevelIndexFromSaveData(record->LevelNum, levels);
            Require(levels == 0 ? index == -1 : (index >= 0 && index < levels), "the chosen level exists");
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
    system.OnDestroy();
}

void TemplateText(const uint8_t* data, size_t size) {
    Init();
    std::unique_ptr<Engine::Template> t = Engine::TemplateLibrary::Global().LoadText(Text(data, size), "fuzz.json");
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
            Engine::LoadScene(*t, scene);
        }
        scene.FlushDestroyed();
    }
    Engine::Scene::SetActive(previous);
}

void ScriptText(const uint8_t* data, size_t size) {
    Init();
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(Text(data, size), nullptr, false);
    if (doc.is_discarded()) return;
    std::vector<std::string> errors;
    std::optional<App::Script> script = App::ParseScript(doc, "fuzz.json", errors);
    if (!script) {
        Require(!errors.empty(), "a refused script says why");
        return;
    }
    App::GameSession session(Engine::PlayerStore::InMemory(), script->seed);
    if (script->save) Engine::PlayerStore::Active().SetString(SaveDataSystem::Key, *script->save);
    if (!session.LoadMainScene()) return;
    App::ScriptRunner runner(session);
    runner.SetFrameBudget(kScriptFrames);
    runner.Frames(70);
    runner.Run(script->steps);
    (void)runner.Report();
}

}  // namespace Fennel::Fuzz
