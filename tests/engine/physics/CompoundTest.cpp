/*
 * Checks which colliders belong to a body as objects are hung under it, taken away or given bodies
 * of their own. The rig turns this into something visible: with the block attached the car is
 * stopped by the wall, without it the car glides over. Hang attaches the block after Build, and
 * the tests then step the world and read the car's position and the recorded hits. The last test
 * looks at a body below another body, which joins no compound and moves by itself.
 */
#include "tests/engine/physics/PhysicsFixture.h"

namespace Fennel::Test {
namespace {

using Engine::Collider;
using Engine::RigidBody;
using Engine::SceneObject;
using Engine::Vec3;

using CompoundTest = PhysicsFixture;

// A car body gliding along +z just above a low wall, and a loose block that,
// once hung under the car, reaches down to the wall's height.
struct Rig {
    // Pointers to objects of the scene, valid as long as those objects live.
    RigidBody* car;
    SceneObject* block;
    SceneObject* wall;
};

class CompoundRig : public CompoundTest {
protected:
    // The car's underside is at 2.1 - 0.5 = 1.6 and the wall's top at 1, so the car alone passes
    // over. The block waits at x + 3, outside the wall's width. `x` keeps several rigs in one
    // world apart.
    Rig Build(const std::string& tag, float x) {
        SceneObject& car = MakeBox("car " + tag, Vec3(x, 2.1f, 0.0f), Vec3(1.0f));
        RigidBody& body = car.AddComponent<RigidBody>();
        body.SetUseGravity(false);
        // Without the locks, a hit low on the block would tip the car over.
        body.SetRotationLocks(true, true, true);
        Probe(car);
        SceneObject& wall = MakeBox("wall " + tag, Vec3(x, 0.5f, 6.0f), Vec3(4.0f, 1.0f, 0.5f));
        SceneObject& block = MakeBox("block " + tag, Vec3(x + 3.0f, 0.5f, 0.0f), Vec3(1.0f));
        return {&body, &block, &wall};
    }
    static void Hang(const Rig& rig) {
        rig.block->GetTransform().SetParent(&rig.car->GetTransform(), false);
        // Puts the block's centre at a height of 1, from 0.5 to 1.5, so it overlaps the wall but
        // leaves a gap of 0.1 below the car.
        rig.block->GetTransform().SetLocalPosition(Vec3(0.0f, -1.1f, 0.0f));
    }
    static float CarZ(const Rig& rig) { return rig.car->GetTransform().Position().z; }
};

TEST_F(CompoundRig, AChildColliderJoinsTheBodyAndLeavesItAgain) {
    struct Case {
        const char* how;
        std::function<void(const Rig&)> leave;
        bool staysInTheCompound;
    };
    const Case cases[] = {
        {"re-parented away", [](const Rig& r) { r.block->GetTransform().SetParent(nullptr, true); }, false},
        {"deactivated", [](const Rig& r) { r.block->SetActive(false); }, false},
        {"collider destroyed", [](const Rig& r) { Engine::Destroy(*r.block->GetComponent<Collider>()); },
         false},
        {"moved above the body",
         [](const Rig& r) { r.block->GetTransform().SetLocalPosition(Vec3(0.0f, 1.1f, 0.0f)); }, true},
        {"given a body of its own", [](const Rig& r) { ASSERT_NE(nullptr, RigidBody::AddTo(*r.block)); },
         false},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const Rig rig = Build(c.how, x);
        x += 20.0f;
        Hang(rig);
        EXPECT_EQ(rig.car, rig.block->GetComponent<Collider>()->AttachedBody());
        calls.Clear();
        rig.car->SetVelocity(Vec3(0.0f, 0.0f, 5.0f));
        Steps(100);
        // The wall's near face is at 5.75 and the block reaches 0.5 ahead, so the car stops near
        // 5.25.
        EXPECT_LT(CarZ(rig), 5.5f) << "the hanging block stops the car at the wall";
        EXPECT_EQ(1, std::count(calls.calls.begin(), calls.calls.end(),
                                "car " + std::string(c.how) + " hit wall " + c.how));

        c.leave(rig);
        Steps(1);
        // The collider may be destroyed or inactive by now; ownership is compared only where it
        // still takes part.
        if (Collider* left = rig.block->GetComponent<Collider>(); left && left->IsActiveAndEnabled()) {
            EXPECT_EQ(c.staysInTheCompound, rig.car == left->AttachedBody());
        }
        calls.Clear();
        // The wall took the speed away, so it is set again. Two seconds at 5 would carry the car
        // 10 units, well past 8.
        rig.car->SetVelocity(Vec3(0.0f, 0.0f, 5.0f));
        Steps(100);
        EXPECT_GT(CarZ(rig), 8.0f) << "without the block the car clears the wall";
        // The message is evaluated on failure alone, when the list has a first entry.
        EXPECT_TRUE(calls.calls.empty()) << calls.calls.front();
    }
}

TEST_F(CompoundRig, ABlockLeftBehindIsStaticWhereItWas) {
    const Rig rig = Build("a", 0.0f);
    Hang(rig);
    rig.car->SetVelocity(Vec3(0.0f, 0.0f, 2.0f));
    Steps(25);
    // `true` keeps the world position, so the block stays where the car brought it: 25 · 0.02 · 2
    // = 1 along z.
    rig.block->GetTransform().SetParent(nullptr, true);
    const Vec3 left = rig.block->GetTransform().Position();
    EXPECT_NEAR(1.0f, left.z, 0.05f) << "it travelled with the car";
    Steps(25);
    EXPECT_EQ(left, rig.block->GetTransform().Position());
    EXPECT_GT(CarZ(rig), 1.9f);
}

TEST_F(CompoundTest, ChildBodyUnderAMovingParentKeepsItsOwnMotionUntilCodeMovesTheParent) {
    SceneObject& car = MakeBox("car", Vec3(0.0f), Vec3(1.0f));
    RigidBody& body = car.AddComponent<RigidBody>();
    body.SetUseGravity(false);
    SceneObject& debris = MakeBox("debris", Vec3(0.0f, 3.0f, 0.0f), Vec3(0.5f), &car.GetTransform());
    RigidBody& piece = *RigidBody::AddTo(debris);
    piece.SetUseGravity(false);
    body.SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
    Steps(10);
    EXPECT_NEAR(1.0f, car.GetTransform().Position().x, 1e-4f);
    // Although the car's transform has moved by 1, the child's body holds its own world pose.
    EXPECT_NEAR(0.0f, debris.GetTransform().Position().x, 1e-4f)
        << "the physics moves the parent, not the child";

    // A write from code differs from one by the physics: the child body is teleported with its
    // parent.
    car.GetTransform().SetPosition(car.GetTransform().Position() + Vec3(0.0f, 0.0f, 10.0f));
    Steps(1);
    EXPECT_NEAR(10.0f, debris.GetTransform().Position().z, 1e-4f)
        << "code moving the parent takes the child along";
}

}  // namespace
}  // namespace Fennel::Test
