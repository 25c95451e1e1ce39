#pragma once
// The game as the player runs it, headless, on small scene data: a main scene
// with the screens, cameras, effects and three short levels (tests/game/data).
// Every system of the start-up list is in the world, as in the game.

#include "core/GameState.h"
#include "core/Level.h"
#include "core/MainUI.h"
#include "core/Player.h"
#include "core/Singleton.h"
#include "engine/log/Log.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Template.h"
#include "engine/store/PlayerStore.h"
#include "game/GameStartup.h"
#include "game/flow/SaveData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace Fennel::Test {

class GameFixture : public ::testing::Test {
protected:
    GameFixture() {
        Engine::Log::SetStderrEnabled(false);
        Engine::Screen::Reset();  // full size and resolution, whatever a test before left
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_GAME_TEST_DATA_DIR);
    }
    ~GameFixture() override {
        if (std::getenv("FENNEL_TEST_LOG")) {
            for (const auto& e : log.Entries())
                std::fprintf(stderr, "%d %s\n", int(e.level), e.text.c_str());
        }
        session.reset();
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_CONTENT_DIR_FOR_TESTS);
        Engine::Log::SetStderrEnabled(true);
    }

    // Starts the game; `saved` is the stored record, if any.
    void Boot(const std::string& saved = "") {
        session = std::make_unique<Engine::Runtime>(GameRuntime(Engine::PlayerStore::InMemory(), 1));
        if (!saved.empty()) Engine::PlayerStore::Active().SetString("SaveData", saved);
        ASSERT_TRUE(session->LoadScene(kMainScene));
    }
    void Frames(uint64_t n) { session->Driver().RunFrames(n); }
    // Runs until the level-loading routine is done (fade closed, swap, fade open).
    void WaitForLoad() { Frames(70); }

    GameEvent& Events() { return Singleton::Events(); }
    template <class T>
    T* Get() {
        return Singleton::Entities().GetSingleton<T>();
    }
    SaveData& Save() { return *Get<SaveData>(); }
    GameState& State() { return *Get<GameState>(); }
    Level* CurrentLevel() { return Get<Level>(); }
    std::string StoredRecord() { return Engine::PlayerStore::Active().GetString("SaveData"); }

    Engine::LogCapture log;
    std::unique_ptr<Engine::Runtime> session;
};

}  // namespace Fennel::Test
