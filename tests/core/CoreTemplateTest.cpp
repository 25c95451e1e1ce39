#include "core/Bootstrap.h"
#include "core/CoreComponents.h"
#include "core/Level.h"
#include "core/Singleton.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"

#include "tests/core/TestCar.h"
#include "tests/support/SceneFixture.h"

namespace Fennel::Test {
namespace {

class CoreTemplateTest : public SceneFixture {
protected:
    CoreTemplateTest() {
        RegisterCoreComponents(Engine::ComponentRegistry::Global());
        Engine::ComponentRegistry::Global().Register<Car>("Car");
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_CORE_TEST_DATA_DIR);
    }
    ~CoreTemplateTest() override {
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_CONTENT_DIR_FOR_TESTS);
        Bootstrap::Configure({});
    }
};

TEST_F(CoreTemplateTest, AnInstantiatedLevelIsRegisteredAndMeasuredBeforeInstantiateReturns) {
    Singleton::Init();
    Engine::SceneObject* root = Engine::Instantiate(Engine::TemplateRef{"levels/Straight"});
    ASSERT_NE(nullptr, root);
    Level* level = Singleton::Entities().GetSingleton<Level>();
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(7, level->ID);
    // The pivot faces +x: only the x offset from the car to the goal counts.
    EXPECT_NEAR(50.0f, level->GoalDistance, 1e-4f);
}

TEST_F(CoreTemplateTest, BootstrapsCreationStepRunsFirstInASceneFile) {
    // The level comes first in the file and registers in its creation step,
    // which needs the Singleton that Bootstrap's creation step makes.
    const Engine::Template* main = Engine::TemplateLibrary::Global().Load("Main.scene");
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(Engine::LoadScene(*main, scene));
    EXPECT_NE(nullptr, Singleton::Entities().GetSingleton<Level>());
}

}  // namespace
}  // namespace Fennel::Test
