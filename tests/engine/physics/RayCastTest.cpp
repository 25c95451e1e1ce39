/*
 * Checks what PhysicsWorld::RayCast reports: which layers the mask lets through, the nearest hit
 * and its distance, and how soon changes made by code are seen. Most rays start at y 10 and point
 * straight down, so the expected distance is 10 minus the height of the surface struck. HitName
 * turns a cast into an optional object name, which lets a hit and a miss be compared in the same
 * way. One test goes through the static Physics::RayCast instead, which depends on the active
 * world.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include <optional>

namespace Fennel::Test {
namespace {

using Engine::RaycastHit;
using Engine::SceneObject;
using Engine::Vec3;

using RayCastTest = PhysicsFixture;

constexpr int kRockLayer = 3;
constexpr int kWaterLayer = 4;
constexpr int kGroundLayer = 12;
const Vec3 kDown = -Engine::Axis::Up;

// The name of what a ray hits, or nothing.
std::optional<std::string> HitName(Engine::PhysicsWorld& world, Vec3 origin, Vec3 direction, float length,
                                   uint32_t mask, RaycastHit* out = nullptr) {
    // The caller's hit is written only on success, so after a miss it still holds whatever it held
    // before.
    RaycastHit hit;
    if (!world.RayCast(origin, direction, length, mask, hit)) return std::nullopt;
    if (out) *out = hit;
    return hit.collider->Object().Name();
}

TEST_F(RayCastTest, TheMaskPicksLayersAndTriggerVolumesCount) {
    MakeTrigger("water", Vec3(0.0f, 2.5f, 0.0f), Vec3(4.0f, 1.0f, 4.0f), kWaterLayer);
    MakeBox("ground", Vec3(0.0f, 0.5f, 0.0f), Vec3(4.0f, 1.0f, 4.0f), nullptr, kGroundLayer);
    MakeBox("rock", Vec3(0.0f, -1.5f, 0.0f), Vec3(4.0f, 1.0f, 4.0f), nullptr, kRockLayer);
    struct Case {
        uint32_t mask;
        float length;
        std::optional<std::string> hit;
        float distance;
    };
    // The boxes are one unit high, so their tops lie at y 3 (water), 1 (ground) and -1 (rock),
    // giving distances 7, 9 and 11. Where the mask admits several, the nearest wins. Layer 5 holds
    // nothing, and a length of 8.9 stops just short of the ground.
    const Case cases[] = {
        {1u << kGroundLayer, 20.0f, "ground", 9.0f},
        {(1u << kGroundLayer) | (1u << kWaterLayer), 20.0f, "water", 7.0f},
        {1u << kRockLayer, 20.0f, "rock", 11.0f},
        {Engine::Physics::kAllLayers, 20.0f, "water", 7.0f},
        {1u << 5, 20.0f, std::nullopt, 0.0f},
        {1u << kGroundLayer, 8.9f, std::nullopt, 0.0f},
        {1u << kGroundLayer, Engine::Physics::kUnlimited, "ground", 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << ", length " << c.length);
        RaycastHit hit;
        EXPECT_EQ(c.hit, HitName(world, Vec3(0.0f, 10.0f, 0.0f), kDown, c.length, c.mask, &hit));
        // A miss has no distance, point or normal to compare.
        if (!c.hit) continue;
        EXPECT_NEAR(c.distance, hit.distance, 1e-3f);
        EXPECT_NEAR(10.0f - c.distance, hit.point.y, 1e-3f);
        EXPECT_NEAR(1.0f, hit.normal.y, 1e-4f);
    }
    // The start at y 2.5 is inside the water, which spans 2 to 3.
    EXPECT_EQ("ground", HitName(world, Vec3(0.0f, 2.5f, 0.0f), kDown, 20.0f, Engine::Physics::kAllLayers))
        << "a ray starting inside a volume does not report it";
    RaycastHit hit;
    // A value no cast here would give, so the zero below proves that the call wrote to the hit.
    // The ray's zero direction is what makes it miss.
    hit.distance = 42.0f;
    EXPECT_FALSE(world.RayCast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f), 20.0f, Engine::Physics::kAllLayers, hit));
    EXPECT_EQ(nullptr, hit.collider);
    EXPECT_EQ(0.0f, hit.distance) << "a miss resets the hit";
}

TEST_F(RayCastTest, CompoundChildrenAnswerToTheirOwnLayer) {
    MakeBox("ground", Vec3(0.0f, 0.5f, 0.0f), Vec3(10.0f, 1.0f, 10.0f), nullptr, kGroundLayer);
    SceneObject& car = MakeBox("car", Vec3(0.0f, 5.0f, 0.0f), Vec3(1.0f));
    Engine::RigidBody& body = car.AddComponent<Engine::RigidBody>();
    // Kinematic, so gravity does not shift the car during the step and the distance below stays
    // exact.
    body.SetKinematic(true);
    MakeBox("wheel", Vec3(0.0f, 3.5f, 0.0f), Vec3(1.0f), &car.GetTransform(), 7);
    Steps(1);

    RaycastHit hit;
    EXPECT_EQ("wheel", HitName(world, Vec3(0.0f, 10.0f, 0.0f), kDown, 20.0f, 1u << 7, &hit));
    // The ray reports the wheel's own collider, yet that collider belongs to the body on its
    // parent. The wheel's top is at y 4, hence the distance of 6, and the car's box above it is
    // passed over by the mask.
    EXPECT_EQ(&body, hit.collider->AttachedBody());
    EXPECT_NEAR(6.0f, hit.distance, 1e-3f);
    EXPECT_EQ("car", HitName(world, Vec3(0.0f, 10.0f, 0.0f), kDown, 20.0f, 1u << 0));
    EXPECT_EQ("ground", HitName(world, Vec3(0.0f, 10.0f, 0.0f), kDown, 20.0f, 1u << kGroundLayer));
}

TEST_F(RayCastTest, SeesWhatCodeJustBuiltMovedOrReshaped) {
    const Vec3 from(0.0f, 10.0f, 0.0f);
    SceneObject& box = MakeBox("box", Vec3(0.0f), Vec3(1.0f));
    RaycastHit hit;
    EXPECT_EQ("box", HitName(world, from, kDown, 20.0f, 1u, &hit)) << "no step needed";
    EXPECT_NEAR(9.5f, hit.distance, 1e-3f);

    box.GetTransform().SetPosition(Vec3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(std::nullopt, HitName(world, from, kDown, 20.0f, 1u));
    // Centred at x 5, a radius of 6 reaches back past x 0, so the ray that just missed the box now
    // strikes the sphere.
    box.GetComponent<Engine::Collider>()->SetSphere(6.0f);
    EXPECT_EQ("box", HitName(world, from, kDown, 20.0f, 1u, &hit));

    Engine::RigidBody& ball = MakeBody("ball", Vec3(20.0f, 0.0f, 0.0f));
    // Lets the world take the ball in at its old place first, so the next cast must notice a move
    // made since the step.
    Steps(1);
    ball.GetTransform().SetPosition(Vec3(0.0f, 8.0f, 0.0f));
    EXPECT_EQ("ball", HitName(world, from, kDown, 20.0f, 1u, &hit))
        << "a body moved by code, before the step";
    // The ball's top is at y 8.5, above the big sphere's surface on this line (about y 3.3), so
    // the ball is the nearer hit.
    EXPECT_NEAR(1.5f, hit.distance, 1e-3f);
}

TEST_F(RayCastTest, TheStaticFrontAsksTheActiveWorld) {
    MakeBox("box", Vec3(0.0f), Vec3(1.0f));
    RaycastHit hit;
    ASSERT_EQ(&world, Engine::PhysicsWorld::Active());
    EXPECT_TRUE(
        Engine::Physics::RayCast(Vec3(0.0f, 10.0f, 0.0f), kDown, 20.0f, Engine::Physics::kAllLayers, hit));
    Engine::PhysicsWorld::SetActive(nullptr);
    // An expectation rather than an assertion, so a failure here still reaches the line that
    // restores the active world.
    EXPECT_FALSE(
        Engine::Physics::RayCast(Vec3(0.0f, 10.0f, 0.0f), kDown, 20.0f, Engine::Physics::kAllLayers, hit));
    Engine::PhysicsWorld::SetActive(&world);
}

}  // namespace
}  // namespace Fennel::Test
