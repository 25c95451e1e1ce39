/*
 * Checks which particle effects play, and where, when blocks are attached and pickups are taken.
 * Blocks are dropped from the stock onto grid cells, and the effects are judged by their particle
 * counts and positions straight after the event. Attachments play an effect only once the race has
 * started, taking the three spawn effects in turn; a pickup has an effect of its own, played for
 * the player's car alone.
 */
#include "game/flow/SpawnEffectSystem.h"

#include "core/PlayerCamera.h"
#include "engine/render/ParticleEffect.h"
#include "game/data/AssembleData.h"
#include "game/data/AssemblyGrid.h"
#include "game/data/Canvas3D.h"
#include "game/data/PickupBlock.h"

#include "tests/game/flow/FlowFixture.h"

#include <glm/geometric.hpp>

namespace Fennel::Test {
namespace {

class SpawnEffectSystemTest : public FlowFixture {
protected:
    // One level won, which boots the second level; its record is complete, so nothing falls back
    // to a default.
    void Level2() {
        Boot(R"({"LevelNum":1,"NextLevelList":[],"PrevLevelIndex":0})");
        WaitForLoad();
    }
    // How many bursts each of the three spawn effects has played (30 particles a burst, no frame run).
    std::vector<size_t> Bursts() {
        std::vector<size_t> n;
        for (const auto& fx : Get<Main>()->SpawnParticles)
            n.push_back(fx->ParticleCount() / 30);
        return n;
    }
    // A pickup on the track, made at run time, that delivers `target`.
    PickupBlock& MakePickup(Block2D& target) {
        Engine::SceneObject& o = session->GetScene().CreateObject("Pickup");
        // Inactive while it is put together, so that the pickup has its target by the time it
        // becomes active.
        o.SetActive(false);
        PickupBlock& pickup = o.AddComponent<PickupBlock>();
        pickup.TargetBlock = &target;
        o.SetActive(true);
        return pickup;
    }
};

TEST_F(SpawnEffectSystemTest, RaceAttachmentsUseTheEffectsInTurnTowardTheCamera) {
    Level2();
    Events().OnStartButtonClicked.Invoke();
    ASSERT_TRUE(State().IsIngame);
    ASSERT_EQ(3u, Get<Main>()->SpawnParticles.size());
    std::vector<Block2D*> stock = Stock();
    const Engine::Vec2i cells[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
    // Running totals after each drop, since no frame passes to remove particles. The fourth drop
    // wraps round to the first effect, which then stands at 2.
    const std::vector<size_t> expected[] = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 1, 1}};
    const size_t used[] = {0, 1, 2, 0};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        DropOn(*stock[i], cells[i]);
        EXPECT_EQ(expected[i], Bursts());
        // The 3D part is read after the drop that attaches the block.
        Engine::Vec3 part = stock[i]->Block3DInstance->GetTransform().Position();
        Engine::Vec3 camera = Get<PlayerCamera>()->GetTransform().Position();
        Engine::Vec3 fx = Get<Main>()->SpawnParticles[used[i]]->GetTransform().Position();
        // The effect sits 2 units from the part, and a dot product of 1 means exactly in the
        // camera's direction, so it plays in front of the part.
        EXPECT_NEAR(2.0f, glm::length(fx - part), 1e-4f);
        EXPECT_NEAR(1.0f, glm::dot(glm::normalize(fx - part), glm::normalize(camera - part)), 1e-5f);
    }
}

TEST_F(SpawnEffectSystemTest, BuildPhaseAttachmentsPlayNothingAndKeepTheTurn) {
    Level2();
    std::vector<Block2D*> stock = Stock();
    DropOn(*stock[0], {1, 1});
    DropOn(*stock[1], {2, 1});
    // Proves that both drops took hold; without it, zero bursts could just mean that nothing was
    // attached.
    ASSERT_EQ(2u, PlayerCar()->AssembleData->assembled2d.size());
    EXPECT_EQ((std::vector<size_t>{0, 0, 0}), Bursts());
    Events().OnStartButtonClicked.Invoke();
    // Had the two earlier drops advanced the turn, this one would play the third effect and give
    // {0, 0, 1}.
    DropOn(*stock[2], {1, 2});
    EXPECT_EQ((std::vector<size_t>{1, 0, 0}), Bursts())
        << "the race's first attachment takes the first effect";
}

TEST_F(SpawnEffectSystemTest, OnlyThePlayersPickupPlaysThePickupEffect) {
    Level2();
    Events().OnStartButtonClicked.Invoke();
    Engine::ParticleEffect& fx = *Get<Main>()->UiPickupParticle;
    Block2D& target = *Stock()[1];

    PickupBlock& taken = MakePickup(target);
    // The rival goes first, while the effect is still unplayed, so that zero particles prove it
    // stayed silent.
    Events().OnPickUpBlock.Invoke(NpcCar(), &taken);
    EXPECT_FALSE(taken.Object().ActiveSelf()) << "the opponent takes it off the track";
    EXPECT_EQ(0u, fx.ParticleCount());
    EXPECT_FALSE(fx.IsPlaying());

    PickupBlock& given = MakePickup(target);
    Events().OnPickUpBlock.Invoke(PlayerCar(), &given);
    EXPECT_TRUE(fx.IsPlaying());
    // Beside the delivered stock block, on the canvas: one cell right, half a cell down.
    float h = Get<AssemblyGrid>()->CanvasCellSize / 2.0f;
    const Engine::Transform& canvas = Get<Canvas3DGroup>()->CurrentCanvas->GetTransform();
    // The offset follows the canvas's own axes, so it holds however the canvas is turned.
    Engine::Vec3 expected = target.GetTransform().Position() + canvas.Right() * h * 2.0f - canvas.Up() * h;
    Engine::Vec3 at = fx.GetTransform().Position();
    EXPECT_NEAR(0.0f, glm::length(expected - at), 1e-5f);
}

}  // namespace
}  // namespace Fennel::Test
