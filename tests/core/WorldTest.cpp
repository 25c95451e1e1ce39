/*
 * Checks the world that owns the systems and runs their update passes: how systems are added and
 * looked up, which update lists they join, and how teardown goes. The small systems below write
 * their calls to a shared log, so tests can compare order and time steps as text. The world is
 * driven by hand, with no scene or frame loop, so a test that needs a time step sets the global
 * clock itself.
 */
#include "core/World.h"

#include "tests/support/SceneFixture.h"

#include <stdexcept>

namespace Fennel::Test {
namespace {

// The world creates systems by type, with no way to hand them a log, so they reach the current
// test's log through this pointer. The fixture sets it before a test body runs.
CallLog* g_calls = nullptr;

struct Plain : SystemBase {
    void OnDestroy() override { g_calls->Add("Plain.OnDestroy"); }
};
struct Updating : SystemBase, IUpdateSystem {
    void OnUpdate(float dt) override { g_calls->Add("Updating.OnUpdate " + std::to_string(dt)); }
};
struct Both : SystemBase, IUpdateSystem, IFixedUpdateSystem {
    void OnUpdate(float) override { g_calls->Add("Both.OnUpdate"); }
    void OnFixedUpdate(float dt) override { g_calls->Add("Both.OnFixedUpdate " + std::to_string(dt)); }
    void OnDestroy() override { g_calls->Add("Both.OnDestroy"); }
};
struct Late : SystemBase, ILateUpdateSystem {
    void OnLateUpdate(float) override { g_calls->Add("Late.OnLateUpdate"); }
};
struct DerivedFromPlain : Plain {};
struct NotASystem {};
// Grows the update list while the world is walking it. The test must set world before the first
// update.
struct AddsDuringUpdate : SystemBase, IUpdateSystem {
    World* world = nullptr;
    void OnUpdate(float) override { world->AddSystem(std::make_unique<Updating>()); }
};
struct FailsOnDestroy : SystemBase {
    void OnDestroy() override { throw std::runtime_error("teardown failed"); }
};

using Calls = std::vector<std::string>;

class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        g_calls = &calls;
        // The clock is global, so a time scale set by one test would otherwise carry over into the
        // next.
        Engine::Time::Reset();
    }
    // Declared before world and so destroyed after it, which keeps g_calls valid for as long as
    // the world exists.
    CallLog calls;
    World world;
};

TEST_F(WorldTest, AddSystemsSkipsDuplicatesNonSystemsAndExistingOnes) {
    world.AddSystem(std::make_unique<Late>());
    // Late is already there, the second Plain is a duplicate and NotASystem is no system, so Plain
    // and Both join Late: three in all.
    const SystemType types[] = {SystemType::Of<Plain>(), SystemType::Of<Plain>(),
                                SystemType::Of<NotASystem>(), SystemType::Of<Late>(), SystemType::Of<Both>()};
    world.AddSystems(types);
    ASSERT_EQ(3u, world.Systems().size());
    EXPECT_TRUE(world.Exists<Plain>());
    EXPECT_FALSE(world.Exists<DerivedFromPlain>());
    EXPECT_FALSE(world.Exists<NotASystem>());
}

TEST_F(WorldTest, ExistsIsByExactTypeAndGetOrCreateBySubtype) {
    world.AddSystem(std::make_unique<DerivedFromPlain>());
    EXPECT_FALSE(world.Exists<Plain>());
    // GetOrCreateSystem accepts a derived system, while CreateSystem looks for the exact type.
    // That is why the next CreateSystem adds a second system and the one after it adds none.
    Plain& p = world.GetOrCreateSystem<Plain>();  // the derived system counts here
    EXPECT_EQ(1u, world.Systems().size());
    EXPECT_EQ(&p, &world.GetOrCreateSystem<Plain>());
    world.CreateSystem<Plain>();  // no exact Plain yet: this one is created
    EXPECT_EQ(2u, world.Systems().size());
    world.CreateSystem<Plain>();
    EXPECT_EQ(2u, world.Systems().size());

    World other;
    Both& b = other.GetOrCreateSystem<Both>();
    other.CreateSystem<Both>();
    EXPECT_EQ(1u, other.Systems().size());
    EXPECT_EQ(&b, &other.GetOrCreateSystem<Both>());
}

TEST_F(WorldTest, UpdateListsFollowRegistrationAndInterfaces) {
    const SystemType types[] = {SystemType::Of<Updating>(), SystemType::Of<Both>(), SystemType::Of<Late>()};
    world.AddSystems(types);
    EXPECT_EQ(2u, world.UpdateSystems().size());
    EXPECT_EQ(1u, world.FixedUpdateSystems().size());
    EXPECT_EQ(1u, world.LateUpdateSystems().size());

    // Scaled time: 0.1 * 0.5 = 0.05, which std::to_string prints with six decimals. Inside a fixed
    // step the systems get the fixed step of 0.02 instead, untouched by the scale.
    Engine::Time::SetScale(0.5f);
    Engine::Time::Clock().BeginFrame(0.1);
    world.UpdateWorld();
    world.LateUpdateWorld();
    Engine::Time::SetInFixedStep(true);
    world.FixedUpdateWorld();
    Engine::Time::SetInFixedStep(false);
    EXPECT_EQ((Calls{"Updating.OnUpdate 0.050000", "Both.OnUpdate", "Late.OnLateUpdate",
                     "Both.OnFixedUpdate 0.020000"}),
              calls.calls);
}

TEST_F(WorldTest, AddingASystemDuringAPassFailsThePass) {
    auto adder = std::make_unique<AddsDuringUpdate>();
    adder->world = &world;
    world.AddSystem(std::move(adder));
    EXPECT_THROW(world.UpdateWorld(), std::logic_error);
}

TEST_F(WorldTest, DestroyWorldCallsOnDestroyInOrderThenEmpties) {
    const SystemType types[] = {SystemType::Of<Both>(), SystemType::Of<Plain>()};
    world.AddSystems(types);
    world.DestroyWorld();
    EXPECT_EQ((Calls{"Both.OnDestroy", "Plain.OnDestroy"}), calls.calls);
    EXPECT_TRUE(world.Systems().empty());
    EXPECT_TRUE(world.UpdateSystems().empty());
    EXPECT_TRUE(world.FixedUpdateSystems().empty());
}

TEST_F(WorldTest, AFailingOnDestroyLeavesTheListsAsTheyWere) {
    // The failing system comes first, so the exception leaves DestroyWorld before the lists are
    // emptied. Both systems stay listed, and Updating stays in the update list.
    const SystemType types[] = {SystemType::Of<FailsOnDestroy>(), SystemType::Of<Updating>()};
    world.AddSystems(types);
    EXPECT_THROW(world.DestroyWorld(), std::runtime_error);
    EXPECT_EQ(2u, world.Systems().size());
    EXPECT_EQ(1u, world.UpdateSystems().size());
}

}  // namespace
}  // namespace Fennel::Test
