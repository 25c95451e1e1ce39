/*
 * Checks that a camera's world-to-screen and screen-to-ray conversions undo each other, and that a
 * second component can swap the camera's view settings by the shape of the screen. The fixture
 * sets a 720 by 1280 portrait screen before each test and resets it afterwards, because the screen
 * size is static state that outlives a test. A test that changes the size runs a frame before it
 * looks at the camera again.
 */
#include "engine/render/AspectCamera.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/support/SceneFixture.h"

namespace Fennel::Test {
namespace {

using Engine::Camera;
using Engine::Vec2;
using Engine::Vec3;

class ProjectionTest : public SceneFixture {
protected:
    ProjectionTest() { Engine::Screen::SetSize(720, 1280); }
    ~ProjectionTest() override { Engine::Screen::Reset(); }
};

// Takes away the part of the offset that lies along the ray and measures the rest. This holds only
// for a unit direction, which the caller checks as well. The line counts as endless both ways, so
// a point behind the origin can also give zero.
float DistanceToRay(const Engine::Ray& ray, Vec3 p) {
    Vec3 d = p - ray.origin;
    return glm::length(d - ray.direction * glm::dot(d, ray.direction));
}

TEST_F(ProjectionTest, ProjectedPointsLieOnTheRayBackThroughTheirPixel) {
    struct Case {
        const char* name;
        Engine::Projection projection;
        Vec2 viewportPosition, viewportSize;
    };
    const Case cases[] = {
        {"perspective", Engine::Projection::Perspective, {0, 0}, {1, 1}},
        {"orthographic", Engine::Projection::Orthographic, {0, 0}, {1, 1}},
        {"perspective in a viewport", Engine::Projection::Perspective, {0.5f, 0.25f}, {0.5f, 0.5f}},
    };
    const Vec3 points[] = {{0, 0, 0}, {1.5f, -2, 3}, {-4, 3, 12}, {0.2f, 0.1f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::SceneObject& o = Make("camera");
        o.GetTransform().SetPose(Vec3(1, 2, -8), Engine::FromEuler(10, -15, 5));
        Camera& cam = o.AddComponent<Camera>();
        cam.projection = c.projection;
        cam.viewportPosition = c.viewportPosition;
        cam.viewportSize = c.viewportSize;
        for (Vec3 p : points) {
            Vec3 screen = cam.ProjectToScreen(p);
            Engine::Ray ray = cam.RayFromScreen(Vec2(screen));
            EXPECT_NEAR(0.0f, DistanceToRay(ray, p), 1e-3f);
            EXPECT_NEAR(1.0f, glm::length(ray.direction), 1e-5f);
            // The z of a projected point is its distance along the camera's forward axis, not the
            // straight-line distance, which would be larger for points off to the side.
            EXPECT_NEAR(glm::dot(p - o.GetTransform().Position(), o.GetTransform().Forward()), screen.z,
                        1e-3f);
        }
        Engine::Destroy(o);
        Frames(1);
    }
}

TEST_F(ProjectionTest, ScreenPixelsStartAtTheBottomLeftAndTheWorldIsLeftHanded) {
    Camera& cam = Make("camera").AddComponent<Camera>();  // at the origin, looking along +z
    Vec3 centre = cam.ProjectToScreen(Vec3(0, 0, 10));
    EXPECT_NEAR(360.0f, centre.x, 1e-3f);
    EXPECT_NEAR(640.0f, centre.y, 1e-3f);
    EXPECT_GT(cam.ProjectToScreen(Vec3(1, 0, 10)).x, 360.0f) << "+x is to the right";
    EXPECT_GT(cam.ProjectToScreen(Vec3(0, 1, 10)).y, 640.0f) << "+y is up";
    EXPECT_LT(cam.ProjectToScreen(Vec3(0, 0, -10)).z, 0.0f) << "behind the camera";
    Engine::Ray corner = cam.RayFromScreen(Vec2(0, 0));
    EXPECT_LT(corner.direction.x, 0.0f);
    EXPECT_LT(corner.direction.y, 0.0f);
    EXPECT_NEAR(cam.nearClip, corner.origin.z, 1e-4f) << "perspective rays start on the near plane";
    // Pixel (360, 1280) is the middle of the top edge, so y / z is the tangent of half the view
    // angle, tan 30 = 0.577. Were the angle horizontal, the slope would be 0.577 * 1280 / 720 =
    // 1.026.
    EXPECT_NEAR(
        std::tan(30.0f * Engine::kDegToRad),
        cam.RayFromScreen(Vec2(360, 1280)).direction.y / cam.RayFromScreen(Vec2(360, 1280)).direction.z,
        1e-4f)
        << "the field of view is vertical";
}

TEST_F(ProjectionTest, AspectCameraSwitchesWithTheScreenShapeAndGivesBackWhenDisabled) {
    Engine::SceneObject& o = Make("camera");
    Camera& cam = o.AddComponent<Camera>();
    cam.projection = Engine::Projection::Orthographic;
    cam.orthographicSize = 6.4f;
    auto& wide = o.AddComponent<Engine::AspectCamera>();
    wide.minAspect = 1.4f;
    wide.viewportSize = Vec2(0.5f, 1.0f);
    wide.orthographicSize = 5.0f;
    Frames(1);
    EXPECT_EQ(Vec2(1.0f), cam.viewportSize) << "portrait keeps the camera's own";

    Engine::Screen::SetSize(1400, 1000);  // exactly at the threshold: wide
    Frames(1);
    EXPECT_EQ(Vec2(0.5f, 1.0f), cam.viewportSize);
    EXPECT_EQ(5.0f, cam.orthographicSize);
    // The viewport is a fraction of the screen: 0.5 * 1400 = 700 wide and 1.0 * 1000 = 1000 high.
    EXPECT_EQ(Engine::Vec4(0, 0, 700, 1000), cam.PixelRect());

    // No frame runs between these switches and their checks, so turning the component off or on
    // must act on the camera at once.
    wide.SetEnabled(false);
    EXPECT_EQ(Vec2(1.0f), cam.viewportSize) << "disabled, the camera has its own again";
    EXPECT_EQ(6.4f, cam.orthographicSize);
    wide.SetEnabled(true);
    EXPECT_EQ(5.0f, cam.orthographicSize);

    Engine::Screen::SetSize(1000, 1000);
    Frames(1);
    EXPECT_EQ(Vec2(1.0f), cam.viewportSize);
    EXPECT_EQ(6.4f, cam.orthographicSize);
}

}  // namespace
}  // namespace Fennel::Test
