/*
 * Boots a throwaway game runtime only to learn which level paths the main scene lists, then fills
 * in the entries from disk: the display name from the parsed level template, the two races from a
 * JSON file found by the same path. A level whose races can't be read stays in the list with its
 * error set, so positions still match the scene's indices.
 */
#include "bench/LevelList.h"

#include "core/Main.h"
#include "core/Singleton.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Template.h"
#include "engine/store/PlayerStore.h"
#include "game/GameStartup.h"

#include <fstream>
#include <sstream>

namespace Fennel::Bench {

std::vector<LevelRaces> ReadLevelRaces(const std::filesystem::path& solutions, uint64_t seed) {
    std::vector<LevelRaces> levels;
    {
        // Scoped so the runtime is gone before the files are read; the entries keep their own
        // copies of the paths.
        Engine::Runtime probe(GameRuntime(Engine::PlayerStore::InMemory(), seed));
        if (!probe.LoadScene(kMainScene)) return levels;
        if (Main* main = Singleton::Entities().GetSingleton<Main>()) {
            for (size_t i = 0; i < main->LevelPrefabs.size(); ++i) {
                levels.push_back({static_cast<int>(i), main->LevelPrefabs[i].path, "", {}, {}, ""});
            }
        }
    }
    Engine::TemplateLibrary& library = Engine::TemplateLibrary::Global();
    const std::filesystem::path root = solutions.empty() ? library.ContentRoot() : solutions;
    for (LevelRaces& level : levels) {
        {
            // Read in a library of its own, so the game's holds only the levels it plays.
            Engine::TemplateLibrary names(library.ContentRoot());
            std::string error;
            if (const Engine::Template* t = names.Parse(level.path, error)) level.name = t->RootName();
        }
        // With the path "levels/Level01" this gives <root>/levels/Level01.solution.json.
        const std::filesystem::path file = root / (level.path + ".solution.json");
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        // Parsing runs with exceptions off, so bad JSON yields a discarded value and an unopened
        // file yields null; neither is an object, and both end in the error branch below.
        nlohmann::ordered_json doc = in ? nlohmann::ordered_json::parse(text.str(), nullptr, false) : nullptr;
        if (!doc.is_object() || !doc.contains("solution") || !doc.contains("weak")) {
            level.error = file.string() + ": missing, or without \"solution\" and \"weak\" steps";
            continue;
        }
        level.solution = doc["solution"];
        level.weak = doc["weak"];
    }
    return levels;
}

}  // namespace Fennel::Bench
