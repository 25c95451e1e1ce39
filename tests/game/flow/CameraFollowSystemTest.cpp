#include "game/flow/CameraFollowSystem.h"

#include "core/Player.h"
#include "core/PlayerCamera.h"
#include "core/Singleton.h"
#include "core/World.h"

#include "core/Definitions.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/game/TestCar.h"

namespace Fennel::Test {
namespace {

using Engine::Vec3;

class CameraFollowSystemTest : public PhysicsFixture {
protected:
    CameraFollowSystemTest() {
        Singleton::Init();
        systems.CreateSystem<CameraFollowSystem>();
    }
    ~CameraFollowSystemTest() override { systems.DestroyWorld(); }

    Engine::Transform& MakeCar(Vec3 at) {
        auto& o = Make("car");
        o.GetTransform().SetPosition(at);
        o.AddComponent<Car>();
        o.AddComponent<Player>();
        return o.GetTransform();
    }
    PlayerCamera& MakeCamera(Vec3 at, Engine::Quat rotation) {
        auto& o = Make("camera");
        o.GetTransform().SetPose(at, rotation);
        return o.AddComponent<PlayerCamera>();
    }
    // A frame: the physics step (which takes new colliders in), then the follow.
    void Frame() {
        Steps(1);
        systems.LateUpdateWorld();
    }
    World systems;
};

TEST_F(CameraFollowSystemTest, CamerasKeepTheirOwnOffsetsAndNeverTurn) {
    Engine::Transform& car = MakeCar({0, 0, 0});
    Engine::Quat tilt = Engine::FromEuler(20, 0, 0);
    PlayerCamera& a = MakeCamera({0, 5, -10}, tilt);
    PlayerCamera& b = MakeCamera({3, 1, 2}, Engine::IdentityQuat());
    // A level starts after the cameras have moved: they go back to their creation pose.
    a.GetTransform().SetPosition({100, 100, 100});
    Singleton::Events().OnLevelLoaded.Invoke();
    EXPECT_EQ(Vec3(0, 5, -10), a.offsetToCar);
    EXPECT_EQ(Vec3(3, 1, 2), b.offsetToCar);

    car.SetPose({10, 2, 40}, Engine::FromEuler(0, 90, 45));  // moved, tipped and turned
    systems.LateUpdateWorld();
    EXPECT_EQ(Vec3(10, 7, 30), a.GetTransform().Position());
    EXPECT_EQ(Vec3(13, 3, 42), b.GetTransform().Position());
    EXPECT_NEAR(0.0f, Engine::Angle(tilt, a.GetTransform().Rotation()), 1e-3f);
}

TEST_F(CameraFollowSystemTest, WithoutAPlayerTheCamerasStay) {
    PlayerCamera& a = MakeCamera({1, 2, 3}, Engine::IdentityQuat());
    Singleton::Events().OnLevelLoaded.Invoke();
    systems.LateUpdateWorld();
    EXPECT_EQ(Vec3(1, 2, 3), a.GetTransform().Position());
}

// How far a point lies from the line through `a` and `b`.
float OffLine(Vec3 p, Vec3 a, Vec3 b) {
    return glm::length(glm::cross(p - a, glm::normalize(b - a)));
}

TEST_F(CameraFollowSystemTest, GroundBetweenCarAndCameraDrawsItInAlongTheLineUntilTheLineIsClear) {
    Engine::Transform& car = MakeCar({0, 0, 0});
    PlayerCamera& camera = MakeCamera({0, 4, -12}, Engine::FromEuler(16, 0, 0));
    Singleton::Events().OnLevelLoaded.Invoke();
    // A plateau the car has just dropped off: its edge 3 behind the car, its top 5 over it.
    Engine::SceneObject& plateau =
        MakeBox("plateau", {0, 0, -13}, {20, 10, 20}, nullptr, Definitions::Layer_Ground);
    // A tree right on the line is a prop: the camera looks past it.
    MakeBox("tree", {0, 2.5f, -1.5f}, {1, 5, 1}, nullptr, Definitions::Layer_Ground);
    Frame();
    const Vec3 eye(0, 1, 0), follow(0, 4, -12);
    const Vec3 at = camera.GetTransform().Position();
    EXPECT_GT(at.z, -3.0f + 0.1f) << "in front of the plateau's face";
    EXPECT_LT(OffLine(at, eye, follow), 1e-3f)
        << "on the line to the car, so the car stays put on the screen";
    EXPECT_NEAR(3.09f - CameraFollowSystem::kGroundClearance, glm::length(at - eye), 0.02f);

    Engine::Destroy(plateau);
    Frame();
    const float first = glm::length(camera.GetTransform().Position() - eye);
    EXPECT_LT(first, 4.0f) << "eases back out, no jump";
    for (int i = 0; i < 180; ++i)
        Frame();
    EXPECT_NEAR(0.0f, glm::length(camera.GetTransform().Position() - follow), 0.01f) << "back at its offset";
    EXPECT_EQ(Vec3(0, 4, -12), camera.GetTransform().Position() - car.Position());
}

}  // namespace
}  // namespace Fennel::Test
