/*
 * Checks which contact callbacks objects receive, in what order and with what data. ContactProbe
 * components write each event to the shared `calls` list, such as "car hit wall", and keep the
 * Collision records for closer checks. Tests move bodies by velocity, gravity or the Driver, step
 * the world and compare the whole list, so an extra event fails as well as a missing one. The car
 * used in several tests has two child boxes, which separates events per body from events per
 * collider.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include <algorithm>
#include <stdexcept>

namespace Fennel::Test {
namespace {

using Calls = std::vector<std::string>;
using Engine::Collision;
using Engine::RigidBody;
using Engine::SceneObject;
using Engine::Vec3;

using ContactEventsTest = PhysicsFixture;

// Moves a kinematic body along z by a fixed amount every physics step.
class Driver : public Engine::Component {
public:
    // Keeps a reference to the body, so it must not outlive it; the test puts both on the same
    // object.
    Driver(RigidBody& body, float perStep) : body_(body), perStep_(perStep) {
        ReceiveFrameCallbacks(Engine::kFixedUpdate);
    }

protected:
    // The target is counted from the current position, so the steps add up: 200 of 0.1 make 20
    // units, the same path as a velocity of 5.
    void FixedUpdate() override { body_.MoveTo(body_.Position() + Vec3(0.0f, 0.0f, perStep_)); }

private:
    RigidBody& body_;
    float perStep_;
};

class CarFixture : public ContactEventsTest {
protected:
    // A body with no collider of its own and two child boxes.
    RigidBody& MakeCar(Vec3 at, Vec3 noseOffset, Vec3 tailOffset) {
        SceneObject& car = Make("car");
        car.GetTransform().SetPosition(at);
        RigidBody& body = car.AddComponent<RigidBody>();
        body.SetUseGravity(false);
        body.SetRotationLocks(true, true, true);
        // The boxes are given world positions, hence `at` plus the offset, although they are
        // children of the car.
        MakeBox("nose", at + noseOffset, Vec3(1.0f), &car.GetTransform());
        MakeBox("tail", at + tailOffset, Vec3(1.0f), &car.GetTransform());
        Probe(car);
        return body;
    }
};

void ExpectAllNormals(const Collision& c, Vec3 direction) {
    // An empty list would pass the loop without a single check. ASSERT leaves just this helper;
    // the calling test goes on.
    ASSERT_FALSE(c.contacts.empty());
    for (const Engine::ContactPoint& p : c.contacts) {
        // A dot product above 0.99 allows about 8 degrees between the two directions.
        EXPECT_GT(glm::dot(p.normal, direction), 0.99f);
    }
}

TEST_F(CarFixture, TriggerEventsComeOncePerBodyAndOncePerEnteringCollider) {
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic, moved by MoveTo" : "dynamic, moved by its velocity");
        // The volume spans z from 9 to 11. The nose enters with the car at 7.5, the tail at 9.5;
        // the nose leaves at 10.5 and the tail at 12.5. The car hears one enter with its first box
        // and one exit with its last.
        SceneObject& volume = MakeTrigger("volume", Vec3(0.0f, 0.0f, 10.0f), Vec3(4.0f, 4.0f, 2.0f));
        Probe(volume);
        RigidBody& car = MakeCar(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 0.0f, -1.0f));
        if (kinematic) {
            car.SetKinematic(true);
            car.Object().AddComponent<Driver>(car, 0.1f);
        } else {
            car.SetVelocity(Vec3(0.0f, 0.0f, 5.0f));
        }
        // Also drops any events caused by clearing away the previous pass.
        calls.Clear();
        Steps(200);  // 20 units along z, right through the volume
        EXPECT_EQ((Calls{"car enter volume", "volume enter nose", "volume enter tail", "volume exit nose",
                         "car exit volume", "volume exit tail"}),
                  calls.calls);
        // Both passes use the same names and places, so the first car and volume have to be gone
        // before the second pass.
        Engine::Destroy(car.Object());
        Engine::Destroy(volume);
        Steps(1);
    }
}

TEST_F(CarFixture, LeavingTheWorldInsideAVolumeEndsTheOverlapAndComingBackStartsIt) {
    SceneObject& volume = MakeTrigger("volume", Vec3(0.0f), Vec3(6.0f));
    Probe(volume);
    RigidBody& car = MakeCar(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 0.0f, -1.0f));
    car.SetKinematic(true);  // parked
    // Both boxes start and stop overlapping in the same step, in no set order.
    auto sorted = [&] {
        Calls c = calls.calls;
        std::sort(c.begin(), c.end());
        calls.Clear();
        return c;
    };
    Steps(2);
    EXPECT_EQ((Calls{"car enter volume", "volume enter nose", "volume enter tail"}), sorted());

    // No box moves out here; taking the car out of the world must end the overlap by itself.
    car.Object().SetActive(false);
    Steps(2);
    EXPECT_EQ((Calls{"volume exit nose", "volume exit tail"}), sorted()) << "the inactive car hears nothing";

    // The car comes back at the same place and is reported as newly entered, so the earlier
    // overlap was really forgotten.
    car.Object().SetActive(true);
    Steps(2);
    EXPECT_EQ((Calls{"car enter volume", "volume enter nose", "volume enter tail"}), sorted());
}

TEST_F(CarFixture, CollisionWithAWallComesOnceWithNormalsTowardTheWall) {
    SceneObject& wall = MakeBox("wall", Vec3(0.0f, 0.0f, 5.0f), Vec3(10.0f, 4.0f, 0.5f));
    // Side by side: both boxes reach the wall in the same step.
    RigidBody& car = MakeCar(Vec3(0.0f), Vec3(-0.6f, 0.0f, 0.0f), Vec3(0.6f, 0.0f, 0.0f));
    car.SetVelocity(Vec3(0.0f, 0.0f, 5.0f));
    Steps(100);
    EXPECT_EQ((Calls{"car hit wall"}), calls.calls);
    // `at` throws when no collision was recorded, where an index would read past the end.
    const Collision& hit = car.Object().GetComponent<ContactProbe>()->collisions.at(0);
    EXPECT_EQ(wall.GetComponent<Engine::Collider>(), hit.collider);
    EXPECT_EQ(&wall, hit.object);
    // The wall is a collider without a body.
    EXPECT_EQ(nullptr, hit.rigidBody);
    ExpectAllNormals(hit, Engine::Axis::Forward);
    for (const Engine::ContactPoint& p : hit.contacts) {
        // The wall's near face is at 5 - 0.25 = 4.75.
        EXPECT_NEAR(4.75f, p.point.z, 0.05f);
    }
    // The speed from before the impact, although the wall has stopped the car by the time this is
    // read.
    EXPECT_NEAR(5.0f, hit.relativeVelocity.z, 1e-3f);
}

TEST_F(ContactEventsTest, BothBodiesOfAHeadOnCollisionGetTheirOwnRecord) {
    RigidBody& left = MakeBody("left", Vec3(-3.0f, 0.0f, 0.0f));
    RigidBody& right = MakeBody("right", Vec3(3.0f, 0.0f, 0.0f));
    for (RigidBody* b : {&left, &right}) {
        b->SetUseGravity(false);
        Probe(b->Object());
    }
    left.SetVelocity(Vec3(4.0f, 0.0f, 0.0f));
    right.SetVelocity(Vec3(-4.0f, 0.0f, 0.0f));
    // The gap of 5 between the boxes closes at 8 units a second, in about 32 of the 50 steps.
    Steps(50);
    EXPECT_EQ((Calls{"left hit right", "right hit left"}), calls.calls);
    const Collision& l = left.Object().GetComponent<ContactProbe>()->collisions.at(0);
    const Collision& r = right.Object().GetComponent<ContactProbe>()->collisions.at(0);
    EXPECT_EQ(&right, l.rigidBody);
    EXPECT_EQ(&left, r.rigidBody);
    // In each record the normals point from its owner toward the other body, so the two are
    // opposite.
    ExpectAllNormals(l, Engine::Axis::Right);
    ExpectAllNormals(r, -Engine::Axis::Right);
    // Own velocity less the other's: 4 - (-4) = 8 for the left body and -8 for the right.
    EXPECT_NEAR(8.0f, l.relativeVelocity.x, 1e-3f);
    EXPECT_NEAR(-8.0f, r.relativeVelocity.x, 1e-3f);
}

TEST_F(ContactEventsTest, CallbacksAreGuardedAndSkipObjectsDeactivatedOnTheWay) {
    SceneObject& volume = MakeTrigger("volume", Vec3(0.0f), Vec3(4.0f));
    bool thrown = false;
    // Throws once, on the first event, so that the later exit runs normally and the log holds
    // exactly one error.
    Probe(volume).afterEvent = [&] {
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("splash");
        }
    };
    // A second probe on the same object shows that the exception from the first does not keep the
    // event from the others.
    Probe(volume);
    RigidBody& ball = MakeBody("ball", Vec3(0.0f, 3.0f, 0.0f));
    // The ball switches itself off inside its own callback, which also ends the overlap and brings
    // the volume its two exits.
    Probe(ball.Object()).afterEvent = [&] { ball.Object().SetActive(false); };
    Probe(ball.Object());
    // The ball has 0.5 to fall before it touches the volume, which takes about 16 steps.
    Steps(20);
    EXPECT_EQ((Calls{"ball enter volume", "volume enter ball", "volume enter ball", "volume exit ball",
                     "volume exit ball"}),
              calls.calls)
        << "the ball's second probe comes after it was deactivated";
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "Exception in"));
    EXPECT_TRUE(log.Contains("OnTriggerEnter on 'volume': splash"));
}

TEST_F(ContactEventsTest, TheLayerMatrixDecidesWhatTouches) {
    constexpr int kGround = 12, kWater = 4, kGhost = 8, kSolid = 9;
    world.SetLayersCollide(kGhost, kGround, false);
    world.SetLayersCollide(kGhost, kWater, false);
    // The pair was set in the other order, so the matrix has to be symmetric.
    EXPECT_FALSE(world.LayersCollide(kGround, kGhost));
    EXPECT_TRUE(world.LayersCollide(kGround, kSolid));
    MakeBox("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f), nullptr, kGround);
    Probe(MakeTrigger("water", Vec3(0.0f, 3.0f, 0.0f), Vec3(40.0f, 1.0f, 40.0f), kWater));

    SceneObject& ghost = MakeBox("ghost", Vec3(-5.0f, 6.0f, 0.0f), Vec3(1.0f), nullptr, kGhost);
    RigidBody& ghostBody = ghost.AddComponent<RigidBody>();
    SceneObject& solid = MakeBox("solid", Vec3(5.0f, 6.0f, 0.0f), Vec3(1.0f), nullptr, kSolid);
    RigidBody& solidBody = solid.AddComponent<RigidBody>();
    // A solid body hanging a ghost part below it: only its own box lands.
    SceneObject& mixed = MakeBox("mixed", Vec3(0.0f, 7.0f, 5.0f), Vec3(1.0f), nullptr, kSolid);
    RigidBody& mixedBody = mixed.AddComponent<RigidBody>();
    // Kept upright, so that the height below tells which box landed.
    mixedBody.SetRotationLocks(true, true, true);
    // Hangs directly under the solid box. If it touched the ground, the body would come to rest at
    // 1.5 and not at 0.5.
    MakeBox("ghost part", Vec3(0.0f, 6.0f, 5.0f), Vec3(1.0f), &mixed.GetTransform(), kGhost);

    Steps(150);
    EXPECT_LT(ghostBody.Position().y, -5.0f);
    EXPECT_NEAR(0.5f, solidBody.Position().y, 0.03f);
    EXPECT_NEAR(0.5f, mixedBody.Position().y, 0.03f);
    // The ghost and the ghost part cause no water events. The solid box starts one unit lower than
    // the mixed one, so it is first both into the water and out of it.
    EXPECT_EQ((Calls{"water enter solid", "water enter mixed", "water exit solid", "water exit mixed"}),
              calls.calls);
}

}  // namespace
}  // namespace Fennel::Test
