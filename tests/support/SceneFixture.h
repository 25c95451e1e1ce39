#pragma once
// A fresh engine context (clock, input, pacing, active scene, ...), scene,
// random seed and log capture per test, and a headless loop to run frames on.

#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/runtime/EngineLoop.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/util/Context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Fennel::Test {

// An ordered record of calls, for asserting order and count.
struct CallLog {
    std::vector<std::string> calls;
    void Add(std::string s) { calls.push_back(std::move(s)); }
    void Clear() { calls.clear(); }
};

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() {
        Engine::Random::Seed(1);
        Engine::Log::SetStderrEnabled(false);
        Engine::Scene::SetActive(&scene);
    }
    ~SceneFixture() override {
        Engine::Log::SetStderrEnabled(true);
        Engine::Context::Fresh();  // what the test changed does not reach the next one
    }

    // Runs frames of `dt` seconds (60 fps by default).
    void Frames(uint64_t n, double dt = 1.0 / 60.0) { loop.RunFrames(n, dt); }
    Engine::SceneObject& Make(const std::string& name, Engine::Transform* parent = nullptr) {
        return scene.CreateObject(name, parent);
    }

    Engine::FreshContext fresh;  // first: the members below belong to this test
    // Declared before the scene so that callbacks during its teardown can still record.
    CallLog calls;
    Engine::LogCapture log;
    Engine::Scene scene;
    Engine::EngineLoop loop{scene};
};

}  // namespace Fennel::Test
