// The window's pace on a screen at rest. With no input for two seconds, a
// picture that changes only in a small part (a wheel turning, as on the build
// screen) is drawn at the idle rate; one that changes whole (a moving camera)
// is not held back.

#include "engine/math/Math.h"
#include "engine/render/Screen.h"
#include "engine/runtime/FrameDriver.h"
#include "engine/runtime/WindowHost.h"
#include "engine/scene/Component.h"
#include "engine/time/FrameRate.h"
#include "engine/time/Time.h"
#include "scenes/DemoScenes.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Fennel::Test {
namespace {

// Turns its object by what each frame's time says, and keeps the frames' times.
class Turning : public Engine::Component {
public:
    explicit Turning(std::vector<float>& deltas) : deltas_(deltas) { ReceiveFrameCallbacks(Engine::kUpdate); }

protected:
    void Update() override {
        const float dt = Engine::Time::UnscaledDelta();
        deltas_.push_back(dt);
        Engine::Transform& t = GetTransform();
        t.SetLocalRotation(t.LocalRotation() * Engine::AngleAxis(20.0f * dt, Engine::Axis::Up));
    }

private:
    std::vector<float>& deltas_;
};

class WindowHostTest : public SceneFixture {
protected:
    WindowHostTest() : host(Engine::WindowOptions::Offscreen(64, 96)) {
        Demo::Build3D(scene);
        Engine::FrameRate::SetTarget(60);
    }
    ~WindowHostTest() override { Engine::Screen::Reset(); }

    // Runs `frames` real-time frames; the times of those that end after `from` seconds.
    std::vector<float> Run(uint64_t frames, double from) {
        Engine::FrameDriver driver(loop);
        host.Run(driver, {frames, 0.0, ""});
        std::vector<float> after;
        double elapsed = 0.0;
        for (float dt : deltas) {
            elapsed += dt;
            if (elapsed > from) after.push_back(dt);
        }
        return after;
    }
    static float Median(std::vector<float> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }

    Engine::WindowHost host;
    std::vector<float> deltas;
};

TEST_F(WindowHostTest, AScreenAtRestThatNobodyTouchesIsDrawnTwentyTimesASecond) {
    scene.FindObject("wheel")->AddComponent<Turning>(deltas);
    const std::vector<float> resting = Run(150, 2.2);  // 2 s at 60, then 30 frames at the idle rate
    ASSERT_FALSE(resting.empty());
    EXPECT_GE(*std::min_element(resting.begin(), resting.end()), 1.0f / 20.0f - 0.002f);
    deltas.resize(std::min<size_t>(deltas.size(), 60));
    EXPECT_LT(Median(deltas), 0.025f) << "the first seconds run at the target rate";
}

TEST_F(WindowHostTest, AScreenThatChangesWholeIsNotHeldBack) {
    scene.FindObject("camera")->AddComponent<Turning>(deltas);
    const std::vector<float> moving = Run(160, 2.2);
    ASSERT_FALSE(moving.empty());
    EXPECT_LT(Median(moving), 0.025f);
}

}  // namespace
}  // namespace Fennel::Test
