// One game's shared state lives in the engine's context: made on first use,
// dropped at once, and never carried from one runtime into the next.
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/render/DebugDraw.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/PlayerStore.h"
#include "engine/time/FrameRate.h"
#include "engine/time/Time.h"
#include "engine/util/Context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine {
namespace {

std::vector<std::string>* g_journal = nullptr;

struct First {
    int value = 0;
    ~First() { g_journal->push_back("first " + std::to_string(value)); }
};
struct Second {
    int value = 0;
    // Reads the first as it goes, as a listener list may call back into another module.
    ~Second() { g_journal->push_back("second, first is " + std::to_string(Context::Get<First>().value)); }
};

TEST(ContextTest, FreshDropsEverySlotLastMadeFirstAndTheNextUseStartsAnew) {
    std::vector<std::string> journal;
    g_journal = &journal;
    Context::Fresh();
    Context::Get<First>().value = 7;
    Context::Get<Second>().value = 3;
    EXPECT_EQ(7, Context::Get<First>().value) << "a slot keeps its value between uses";
    Context::Fresh();
    EXPECT_EQ((std::vector<std::string>{"second, first is 7", "first 7"}), journal);
    EXPECT_EQ(0, Context::Get<First>().value);
    EXPECT_EQ(0, Context::Get<Second>().value);

    Context::Fresh();
    journal.clear();
    Context::Get<Second>();  // made before the first this time
    Context::Get<First>().value = 5;
    Context::Fresh();
    EXPECT_EQ((std::vector<std::string>{"first 5", "second, first is 0", "first 0"}), journal)
        << "a slot used while another is dropped is made anew and dropped too";
    Context::Fresh();
    g_journal = nullptr;
}

// Everything one game changes in the engine's shared state, as a game may.
void ChangeEverything() {
    Time::SetScale(0.25f);
    (void)Time::Clock().BeginFrame(0.25);
    FrameRate::SetTarget(30);
    FrameRate::SetVSyncCount(0);
    DebugDraw::SetEnabled(true);
    DebugDraw::Line(Vec3(0.0f), Vec3(1.0f));
    Input::PushTouchDown(1, Vec2(10.0f, 20.0f));
    Input::BeginFrame();
    AppLifecycle::SetPaused(true);
    AppLifecycle::RequestQuit();
    PlayerStore::Active().SetString("SaveData", "{}");
}

TEST(ContextTest, ANewRuntimeStartsFromNothingTheGameBeforeItChanged) {
    uint32_t firstDraw = 0;
    {
        Runtime before(RuntimeOptions{});
        firstDraw = Random::Next();
        ChangeEverything();
        ASSERT_EQ(1, Input::TouchCount());
    }
    Runtime after(RuntimeOptions{});
    EXPECT_EQ(1.0f, Time::Scale());
    EXPECT_EQ(0.0, Time::RealTime());
    EXPECT_EQ(0u, Time::FrameCount());
    EXPECT_EQ(-1, FrameRate::Target());
    EXPECT_EQ(1, FrameRate::VSyncCount());
    EXPECT_FALSE(DebugDraw::Enabled());
    EXPECT_TRUE(DebugDraw::Segments().empty());
    EXPECT_EQ(0, Input::TouchCount());
    EXPECT_FALSE(AppLifecycle::Paused());
    EXPECT_FALSE(AppLifecycle::QuitRequested());
    EXPECT_FALSE(PlayerStore::Active().HasKey("SaveData"));
    EXPECT_EQ(&after.GetScene(), Scene::Active());
    EXPECT_EQ(&after.Physics(), PhysicsWorld::Active());
    EXPECT_EQ(firstDraw, Random::Next()) << "the same seed draws the same numbers";
}

}  // namespace
}  // namespace Engine
