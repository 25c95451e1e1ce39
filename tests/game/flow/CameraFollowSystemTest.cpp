#include "game/flow/CameraFollowSystem.h"

#include "core/Player.h"
#include "core/PlayerCamera.h"
#include "core/Singleton.h"
#include "core/World.h"

#include "tests/game/TestCar.h"
#include "tests/support/SceneFixture.h"

namespace Fennel::Test {
namespace {

using Engine::Vec3;

class CameraFollowSystemTest : public SceneFixture {
protected:
    CameraFollowSystemTest() {
        Singleton::Init();
        world.CreateSystem<CameraFollowSystem>();
    }
    ~CameraFollowSystemTest() override { world.DestroyWorld(); }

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
    World world;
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
    world.LateUpdateWorld();
    EXPECT_EQ(Vec3(10, 7, 30), a.GetTransform().Position());
    EXPECT_EQ(Vec3(13, 3, 42), b.GetTransform().Position());
    EXPECT_NEAR(0.0f, Engine::Angle(tilt, a.GetTransform().Rotation()), 1e-3f);
}

TEST_F(CameraFollowSystemTest, WithoutAPlayerTheCamerasStay) {
    PlayerCamera& a = MakeCamera({1, 2, 3}, Engine::IdentityQuat());
    Singleton::Events().OnLevelLoaded.Invoke();
    world.LateUpdateWorld();
    EXPECT_EQ(Vec3(1, 2, 3), a.GetTransform().Position());
}

}  // namespace
}  // namespace Fennel::Test
