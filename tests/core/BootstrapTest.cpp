/*
 * Builds scenes around a Bootstrap, runs frames and compares the order of the calls that reach a
 * system in its world. RecordingSystem gets there through Bootstrap::Configure, listens to the
 * start-up events of Singleton::Events and writes what it receives to the fixture's log. The log
 * pointer and the configuration must therefore be set before a scene is built.
 */
#include "core/Bootstrap.h"
#include "core/ComponentDataBehaviour.h"
#include "core/Level.h"
#include "core/Singleton.h"
#include "core/World.h"

#include "tests/core/TestCar.h"
#include "tests/support/SceneFixture.h"

#include <stdexcept>

namespace Fennel::Test {
namespace {

// The system is created from its type, without arguments, so it reaches the running test's log
// through this global.
CallLog* g_calls = nullptr;
bool g_throwInUpdate = false;

// Records the start-up events and the frame calls it receives.
struct RecordingSystem : SystemBase, IUpdateSystem, IFixedUpdateSystem, ILateUpdateSystem {
    // Subscribes on construction so that the system is already listening when Bootstrap raises
    // LoadSaveData, the first event expected.
    RecordingSystem() {
        GameEvent& e = Singleton::Events();
        e.LoadSaveData.AddListener<&RecordingSystem::OnLoadSaveData>(this);
        e.OnLevelLoaded.AddListener<&RecordingSystem::OnLevelLoaded>(this);
        e.BootMainScene.AddListener<&RecordingSystem::OnBootMainScene>(this);
    }
    // Removes exactly the listeners the constructor added; the teardown test checks that
    // LoadSaveData ends with none.
    void OnDestroy() override {
        GameEvent& e = Singleton::Events();
        e.LoadSaveData.RemoveListener<&RecordingSystem::OnLoadSaveData>(this);
        e.OnLevelLoaded.RemoveListener<&RecordingSystem::OnLevelLoaded>(this);
        e.BootMainScene.RemoveListener<&RecordingSystem::OnBootMainScene>(this);
        g_calls->Add("OnDestroy");
    }
    void OnLoadSaveData() { g_calls->Add("LoadSaveData"); }
    void OnLevelLoaded() { g_calls->Add("OnLevelLoaded"); }
    void OnBootMainScene() { g_calls->Add("BootMainScene"); }
    void OnUpdate(float) override {
        // Recorded before the throw, so a failing update still shows up in the log.
        g_calls->Add("OnUpdate");
        if (g_throwInUpdate) throw std::runtime_error("update failed");
    }
    void OnFixedUpdate(float) override { g_calls->Add("OnFixedUpdate"); }
    void OnLateUpdate(float) override { g_calls->Add("OnLateUpdate"); }
};

// An empty component whose only use is to be looked up as a singleton after creation.
struct Registered : ComponentDataBehaviour {};

using Calls = std::vector<std::string>;

class BootstrapTest : public SceneFixture {
protected:
    BootstrapTest() {
        g_calls = &calls;
        // Reset for each test, as the failing-update test leaves it set.
        g_throwInUpdate = false;
        Bootstrap::Configure({{}, {SystemType::Of<RecordingSystem>()}});
    }
    // The configuration is static and would otherwise carry the recording system into later tests.
    ~BootstrapTest() override { Bootstrap::Configure({}); }

    // The main scene: registered components listed before Bootstrap, as a loader might.
    Bootstrap& BuildMainScene(bool withLevel, bool levelActive = true) {
        // The batch stays open until the function returns, so the level has its active flag set
        // before the batch closes.
        Engine::CreationBatch batch(scene);
        Make("early").AddComponent<Registered>();
        if (withLevel) {
            auto& level = Make("level");
            level.AddComponent<Level>();
            level.SetActive(levelActive);
        }
        return Make("bootstrap").AddComponent<Bootstrap>();
    }
};

TEST_F(BootstrapTest, ASceneWithALevelRaisesLoadSaveDataThenOnLevelLoaded) {
    BuildMainScene(true);
    Frames(1);
    // Guards the range below, which reads two entries; frame calls follow them and are not
    // compared here.
    ASSERT_GE(calls.calls.size(), 2u);
    EXPECT_EQ((Calls{"LoadSaveData", "OnLevelLoaded"}), Calls(calls.calls.begin(), calls.calls.begin() + 2));
    EXPECT_EQ(calls.calls.end(), std::find(calls.calls.begin(), calls.calls.end(), "BootMainScene"));
}

TEST_F(BootstrapTest, WithoutAnActiveLevelItBootsTheMainScene) {
    // Covers both ways to have no active level: none at all, and one that is switched off.
    for (bool withLevel : {false, true}) {
        calls.Clear();
        // Each case needs a fresh start-up, so it gets its own scene and loop instead of the
        // fixture's.
        Engine::Scene other;
        Engine::Scene::SetActive(&other);
        Engine::EngineLoop otherLoop(other);
        {
            Engine::CreationBatch batch(other);
            if (withLevel) {
                auto& level = other.CreateObject("inactive level");
                level.AddComponent<Level>();
                level.SetActive(false);
            }
            other.CreateObject("bootstrap").AddComponent<Bootstrap>();
        }
        otherLoop.RunFrame(1.0 / 60.0);
        EXPECT_EQ((Calls{"LoadSaveData", "BootMainScene"}),
                  Calls(calls.calls.begin(), calls.calls.begin() + 2));
    }
    // The local scenes are gone by now, so the fixture's scene must become the active one again.
    Engine::Scene::SetActive(&scene);
}

TEST_F(BootstrapTest, ItsCreationStepRunsFirstSoEarlierComponentsRegister) {
    BuildMainScene(false);
    // No frame has run yet: the component must be registered by the time the batch has closed.
    EXPECT_NE(nullptr, Singleton::Entities().GetSingleton<Registered>());
}

TEST_F(BootstrapTest, ForwardsFrameCallbacksToTheWorld) {
    BuildMainScene(false);
    Frames(2);  // the second frame has a physics step
    // The first frame gives OnUpdate and OnLateUpdate; the second puts OnFixedUpdate ahead of the
    // same pair.
    EXPECT_EQ((Calls{"LoadSaveData", "BootMainScene", "OnUpdate", "OnLateUpdate", "OnFixedUpdate", "OnUpdate",
                     "OnLateUpdate"}),
              calls.calls);
    ASSERT_NE(nullptr, World::Active());
    EXPECT_EQ(1u, World::Active()->Systems().size());
}

TEST_F(BootstrapTest, AFailingUpdateIsLoggedAndTheGameGoesOn) {
    BuildMainScene(false);
    g_throwInUpdate = true;
    Frames(2);
    // One error for each of the two frames, and OnLateUpdate still arrives in both, so an
    // exception ends neither the frame nor the loop.
    EXPECT_EQ(2u, log.Count(Engine::LogLevel::Error, "update failed"));
    EXPECT_EQ(2, std::count(calls.calls.begin(), calls.calls.end(), "OnLateUpdate"));
}

TEST_F(BootstrapTest, DestroyingItTearsTheWorldDown) {
    Bootstrap& b = BuildMainScene(false);
    Frames(1);
    Engine::Destroy(b.Object());
    // Gives the loop a frame to carry out the destruction. OnDestroy must then be the last entry,
    // with no update after it.
    Frames(1);
    EXPECT_EQ("OnDestroy", calls.calls.back());
    ASSERT_NE(nullptr, World::Active()) << "the emptied world stays active";
    EXPECT_TRUE(World::Active()->Systems().empty());
    EXPECT_EQ(0, Singleton::Events().LoadSaveData.Count());
}

}  // namespace
}  // namespace Fennel::Test
