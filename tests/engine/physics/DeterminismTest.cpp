/*
 * Runs one busy physics scene twice in the same process and requires the two sets of final poses
 * to match byte for byte. RunScene builds its own scene, world and loop on each call, after a
 * fresh context and a fixed seed, so the second run starts out as the first did. The loop steps
 * the world through a lambda that holds it by reference, so both must stay alive together until
 * the last frame.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include <cstring>

namespace Fennel::Test {
namespace {

using Engine::RigidBody;
using Engine::SceneObject;
using Engine::Vec3;

// Pushes its body forward with MoveTo every step, as the game drives its cars.
class Pusher : public Engine::Component {
public:
    explicit Pusher(RigidBody& body) : body_(body) { ReceiveFrameCallbacks(Engine::kFixedUpdate); }

protected:
    void FixedUpdate() override { body_.MoveTo(body_.Position() + Vec3(0.0f, 0.0f, 0.2f)); }

private:
    RigidBody& body_;
};

// A car of six blocks pushed into a stack of crates, wrecked half way (made
// kinematic, its blocks thrown off with impulses); returns every final pose.
std::vector<float> RunScene() {
    Engine::Context::Fresh();
    // The impulse directions drawn further down come from this generator, so both runs must seed
    // it alike.
    Engine::Random::Seed(7);
    Engine::Scene scene;
    Engine::PhysicsWorld world(scene);
    Engine::EngineLoop loop(scene);
    loop.simulate = [&](float step) { world.Step(step); };

    auto box = [&](const std::string& name, Vec3 at, Vec3 size,
                   Engine::Transform* parent = nullptr) -> SceneObject& {
        SceneObject& o = scene.CreateObject(name, parent);
        o.GetTransform().SetPosition(at);
        o.AddComponent<Engine::Collider>().SetBox(size);
        return o;
    };
    box("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 60.0f));
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 5; ++i) {
        // Each crate sits one unit above the last and 0.1 further along x, so the stack leans: the
        // fifth is at x 0.4, y 4.5.
        SceneObject& crate = box("crate", Vec3(0.1f * i, 0.5f + i, 12.0f), Vec3(1.0f));
        bodies.push_back(&crate.AddComponent<RigidBody>());
    }
    SceneObject& car = scene.CreateObject("car");
    car.GetTransform().SetPosition(Vec3(0.0f, 0.6f, 0.0f));
    RigidBody& carBody = car.AddComponent<RigidBody>();
    carBody.SetMass(5.0f);
    car.AddComponent<Pusher>(carBody);
    std::vector<SceneObject*> blocks;
    for (int i = 0; i < 6; ++i) {
        // i % 2 picks the column and the integer division i / 2 the row, so block 5 lands at x
        // 0.5, z 1.
        blocks.push_back(
            &box("block", Vec3(-0.5f + (i % 2), 0.6f, -1.0f + (i / 2)), Vec3(0.9f), &car.GetTransform()));
    }
    bodies.push_back(&carBody);

    loop.RunFrames(90);
    carBody.SetKinematic(true);
    for (SceneObject* block : blocks) {
        RigidBody* piece = RigidBody::AddTo(*block);
        piece->AddForce(Engine::Random::OnUnitSphere() * 3.0f, Engine::ForceMode::Impulse);
        bodies.push_back(piece);
    }
    loop.RunFrames(90);

    std::vector<float> poses;
    // Seven floats per body with the crates first, so index 2 is the bottom crate's z, which began
    // at 12.
    for (RigidBody* b : bodies) {
        const Vec3 p = b->GetTransform().Position();
        const Engine::Quat q = b->GetTransform().Rotation();
        poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return poses;
}

TEST(PhysicsDeterminismTest, TheSameRunGivesTheSamePosesBitForBit) {
    Engine::LogCapture log;
    const std::vector<float> first = RunScene();
    const std::vector<float> second = RunScene();
    // Must stop the test on a mismatch, since memcmp reads first.size() floats from both vectors.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof(float)));
    // Not trivially equal: the car reached the crates and pushed the stack along.
    EXPECT_GT(first[2], 13.0f) << "the bottom crate was pushed";
    EXPECT_EQ(0u, log.Count(Engine::LogLevel::Error));
}

}  // namespace
}  // namespace Fennel::Test
