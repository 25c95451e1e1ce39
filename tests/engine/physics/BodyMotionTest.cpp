/*
 * Checks how a RigidBody moves, by stepping the physics world and comparing poses and velocities
 * with values worked out by hand. The fixture makes the bodies and Steps(n) advances the
 * simulation by n fixed steps of 0.02 s. Forces, impulses and MoveTo calls wait for a step, which
 * then writes the new pose to the transform. The tests therefore set up first, step, and read
 * afterwards. Bodies sharing a world are placed apart unless they are meant to touch.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include <cmath>

namespace Fennel::Test {
namespace {

using Engine::ForceMode;
using Engine::Quat;
using Engine::RigidBody;
using Engine::Vec3;

using BodyMotionTest = PhysicsFixture;

// The expected values rest on these two, so they have to agree with the gravity and step length
// the fixture's world uses.
constexpr float kG = 9.81f;
constexpr float kStep = 0.02f;

// Adds a continuous force to a body in every physics step.
class Pusher : public Engine::Component {
public:
    // The body is held by reference and must outlive this component; the test adds the pusher to
    // the body's own object.
    Pusher(RigidBody& body, Vec3 force) : body_(body), force_(force) {
        ReceiveFrameCallbacks(Engine::kFixedUpdate);
    }

protected:
    // The force counts for one step and has to be added again in each: 10 over 50 steps of 0.02 s
    // gives a momentum of 10.
    void FixedUpdate() override { body_.AddForce(force_); }

private:
    RigidBody& body_;
    Vec3 force_;
};

TEST_F(BodyMotionTest, FreeFallFollowsHalfGTSquared) {
    RigidBody& ball = MakeBody("ball", Vec3(2.0f, 100.0f, -3.0f));
    Steps(50);  // one second
    const Vec3 p = ball.GetTransform().Position();
    // Bullet integrates velocity first, which overshoots ½·g·t² by g·dt·t/2 (about 0.1).
    EXPECT_NEAR(0.5f * kG, 100.0f - p.y, 0.15f);
    // Velocity has no such overshoot: 50 steps of 9.81 · 0.02 add up to 9.81, so the tolerance can
    // be tight.
    EXPECT_NEAR(-kG, ball.Velocity().y, 1e-3f);
    EXPECT_FLOAT_EQ(2.0f, p.x);
    EXPECT_FLOAT_EQ(-3.0f, p.z);
    EXPECT_EQ(ball.Position(), p) << "the simulated pose is written back to the transform";
}

TEST_F(BodyMotionTest, ComesToRestOnAStaticBox) {
    MakeBox("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
    RigidBody& crate = MakeBody("crate", Vec3(0.0f, 3.0f, 0.0f));
    Steps(150);
    // The ground's top is at -0.5 + 0.5 = 0, so the centre of a crate one unit high rests at 0.5.
    EXPECT_NEAR(0.5f, crate.GetTransform().Position().y, 0.02f);
    EXPECT_LT(glm::length(crate.Velocity()), 0.05f);
    EXPECT_LT(Engine::Angle(Engine::IdentityQuat(), crate.GetTransform().Rotation()), 1.0f);
}

TEST_F(BodyMotionTest, KinematicBodyIgnoresGravityAndContactsUntilMadeDynamic) {
    RigidBody& shelf = MakeBody("shelf", Vec3(0.0f, 5.0f, 0.0f), Vec3(4.0f, 1.0f, 4.0f));
    shelf.SetKinematic(true);
    RigidBody& crate = MakeBody("crate", Vec3(0.0f, 8.0f, 0.0f));
    Steps(100);
    // Compared exactly, since even a small push from the crate landing on it would be a fault in a
    // kinematic body.
    EXPECT_EQ(Vec3(0.0f, 5.0f, 0.0f), shelf.GetTransform().Position());
    EXPECT_EQ(Engine::IdentityQuat(), shelf.GetTransform().Rotation());
    // Shelf top 5.5 plus half a crate gives 6.
    EXPECT_NEAR(6.0f, crate.GetTransform().Position().y, 0.02f) << "the crate rests on the kinematic shelf";

    shelf.SetKinematic(false);
    Steps(10);
    // Ten steps of gravity from rest: -9.81 · 10 · 0.02 = -1.962. A velocity stored up while
    // kinematic would show here.
    EXPECT_NEAR(-kG * 10 * kStep, shelf.Velocity().y, 0.05f) << "falls again once dynamic";
    EXPECT_LT(shelf.GetTransform().Position().y, 5.0f);
}

TEST_F(BodyMotionTest, TeleportsKeepTheVelocity) {
    // Both ways of moving a body go through the same checks; `how` also names the body and the
    // trace.
    struct Case {
        const char* how;
        std::function<void(RigidBody&, Vec3, Quat)> move;
    };
    const Case cases[] = {
        {"MoveTo and RotateTo",
         [](RigidBody& b, Vec3 p, Quat q) {
             b.MoveTo(p);
             b.RotateTo(q);
         }},
        {"a transform write", [](RigidBody& b, Vec3 p, Quat q) { b.GetTransform().SetPose(p, q); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        RigidBody& body = MakeBody(c.how, Vec3(0.0f));
        body.SetUseGravity(false);
        body.SetVelocity(Vec3(3.0f, 0.0f, 0.0f));
        // The body has already been simulated once when it is moved, so the jump has to replace a
        // pose the physics holds.
        Steps(1);
        const Vec3 target(0.0f, 10.0f, 5.0f);
        const Quat turned = Engine::AngleAxis(90.0f, Engine::Axis::Up);
        c.move(body, target, turned);
        Steps(1);
        EXPECT_NEAR(3.0f, body.Velocity().x, 1e-5f);
        const Vec3 p = body.GetTransform().Position();
        // The step first takes over the new pose and then moves on with the kept velocity: 0 + 3 ·
        // 0.02 = 0.06.
        EXPECT_NEAR(target.x + 3.0f * kStep, p.x, 1e-4f);
        EXPECT_NEAR(target.y, p.y, 1e-4f);
        EXPECT_NEAR(target.z, p.z, 1e-4f);
        EXPECT_LT(Engine::Angle(turned, body.GetTransform().Rotation()), 0.01f);
        // The next case starts at the same origin, so this body is removed and a step run before
        // it.
        Engine::Destroy(body.Object());
        Steps(1);
    }
}

TEST_F(BodyMotionTest, MoveToWaitsForTheNextStep) {
    RigidBody& body = MakeBody("body", Vec3(0.0f));
    body.SetUseGravity(false);
    body.MoveTo(Vec3(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(Vec3(0.0f), body.GetTransform().Position());
    // The body reports the old position too, so code that adds to Position() twice before a step
    // starts from the same place both times.
    EXPECT_EQ(Vec3(0.0f), body.Position());
    Steps(1);
    EXPECT_EQ(Vec3(4.0f, 0.0f, 0.0f), body.GetTransform().Position());
}

TEST_F(BodyMotionTest, ASecondOfForceGivesTheMomentumOfTheSameImpulse) {
    RigidBody& pushed = MakeBody("pushed", Vec3(0.0f));
    // Ten units away along z, so the two never touch while moving along x.
    RigidBody& kicked = MakeBody("kicked", Vec3(0.0f, 0.0f, 10.0f));
    for (RigidBody* b : {&pushed, &kicked}) {
        b->SetMass(2.0f);
        b->SetUseGravity(false);
    }
    pushed.Object().AddComponent<Pusher>(pushed, Vec3(10.0f, 0.0f, 0.0f));
    kicked.AddForce(Vec3(10.0f, 0.0f, 0.0f), ForceMode::Impulse);
    Steps(50);
    // Mass 2 ends at a velocity of 5 in both cases, reached gradually here and at once by the
    // impulse.
    EXPECT_NEAR(10.0f, pushed.Mass() * pushed.Velocity().x, 1e-3f);
    EXPECT_NEAR(10.0f, kicked.Mass() * kicked.Velocity().x, 1e-3f);
    EXPECT_GT(pushed.GetTransform().Position().x, 0.0f);
}

TEST_F(BodyMotionTest, ImpulseOffCentreTurnsTheBodyUnlessItsRotationIsLocked) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked about y" : "free");
        RigidBody& body = MakeBody(locked ? "locked" : "free", Vec3(0.0f, 0.0f, locked ? 10.0f : 0.0f));
        body.SetUseGravity(false);
        body.SetRotationLocks(false, locked, false);
        // AddForceAt takes a world point, so the offset is added to the body's position.
        const Vec3 side = body.Position() + Vec3(1.0f, 0.0f, 0.0f);
        body.AddForceAt(Vec3(0.0f, 0.0f, 1.0f), side, ForceMode::Impulse);
        Steps(1);
        // The push along z is the same whether or not the body may turn.
        EXPECT_NEAR(1.0f, body.Velocity().z, 1e-5f);
        if (locked) {
            EXPECT_EQ(0.0f, body.AngularVelocity().y);
        } else {
            EXPECT_LT(body.AngularVelocity().y, -1.0f) << "x cross z is -y";
        }
    }
}

TEST_F(BodyMotionTest, DragDecaysVelocityExponentially) {
    RigidBody& body = MakeBody("body", Vec3(0.0f));
    body.SetUseGravity(false);
    body.SetDrag(1.0f);
    body.SetVelocity(Vec3(10.0f, 0.0f, 0.0f));
    Steps(50);
    // 10 · e^-1 is about 3.679. Scaling by 1 - 0.02 in each step would give 3.642, which the
    // tolerance of 0.01 rejects.
    EXPECT_NEAR(10.0f * std::exp(-1.0f), body.Velocity().x, 0.01f);
}

TEST_F(BodyMotionTest, BodyAddedAtRunTimeMovesItsCollidersAndLeavesThemStaticWhenDestroyed) {
    Engine::SceneObject& crate = MakeBox("crate", Vec3(0.0f, 5.0f, 0.0f), Vec3(1.0f));
    Steps(5);
    EXPECT_EQ(5.0f, crate.GetTransform().Position().y) << "a collider alone is static";

    RigidBody* body = RigidBody::AddTo(crate);
    ASSERT_NE(nullptr, body);
    EXPECT_EQ(nullptr, RigidBody::AddTo(crate)) << "one body per object";
    EXPECT_EQ(body, crate.GetComponent<Engine::Collider>()->AttachedBody());
    // The impulse must be kept until the body is first simulated; with mass 1 it gives a velocity
    // of 2.
    body->AddForce(Vec3(0.0f, 0.0f, 2.0f), ForceMode::Impulse);  // before its first step
    Steps(10);
    EXPECT_LT(crate.GetTransform().Position().y, 5.0f);
    EXPECT_NEAR(2.0f, body->Velocity().z, 1e-5f);

    // Destroys the component alone; the crate and its collider stay in the scene.
    Engine::Destroy(*body);
    Steps(1);
    // Read after the step that follows the removal, so that any movement from here on counts as a
    // failure.
    const Vec3 left = crate.GetTransform().Position();
    Steps(10);
    EXPECT_EQ(left, crate.GetTransform().Position());
    EXPECT_EQ(nullptr, crate.GetComponent<Engine::Collider>()->AttachedBody());
}

}  // namespace
}  // namespace Fennel::Test
