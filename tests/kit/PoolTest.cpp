/*
 * Follows a pool of template instances through filling, handing out, growing and trimming.
 * InitRoutine starts a fill that adds instances frame by frame; Get hands out an inactive instance
 * or makes another while the limit allows. The user marks an instance as in use by activating it
 * and gives it back by deactivating it. A check once a second destroys one idle instance while
 * there are more than countPreInit. The last test covers the pool's parent object without a
 * manager.
 */
#include "kit/Pool.h"
#include "kit/PoolManager.h"

#include "engine/scene/Template.h"

#include "tests/support/SceneFixture.h"

#include <vector>

namespace Fennel::Test {
namespace {

using CommonFennelHC::PoolManager;
using CommonFennelHC::PoolSetting;

constexpr const char* kNotReady = "プールが初期化完了していない";
constexpr const char* kOverLimit = "許容を超えた数のオブジェクトを生成しようとしています。";
constexpr uint64_t kSecond = 60;  // frames

class PoolTest : public SceneFixture {
protected:
    PoolTest() {
        // PoolItem is loaded from the test data folder. The library is global, so the destructor
        // sets the root again for later tests.
        Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_KIT_TEST_DATA_DIR);
        manager = &Make("pool").AddComponent<PoolManager>();
        manager->sourceTemplate = {"PoolItem"};
    }
    ~PoolTest() override { Engine::TemplateLibrary::Global().SetContentRoot(FENNEL_CONTENT_DIR_FOR_TESTS); }

    int Count() const { return manager->pool ? manager->pool->GetCount() : 0; }
    // Fills with the defaults, then takes `n` instances into use.
    std::vector<Engine::SceneObject*> FillAndUse(int n, const PoolSetting* setting = nullptr) {
        manager->InitRoutine(setting);
        // One instance comes from InitRoutine and five from these frames, which completes the
        // default fill of six.
        Frames(5);
        std::vector<Engine::SceneObject*> used;
        for (int i = 0; i < n; ++i) {
            Engine::SceneObject* o = manager->Get();
            if (o == nullptr) break;
            // Without this the next Get could hand out the same instance again.
            o->SetActive(true);
            used.push_back(o);
        }
        return used;
    }

    PoolManager* manager = nullptr;
};

TEST_F(PoolTest, DefaultFillMakesOneInstancePerFrameAndCallsBackWithTheSixth) {
    int countAtCallback = -1;
    manager->InitRoutine(nullptr, [&] { countAtCallback = Count(); });
    EXPECT_EQ(1, Count()) << "the first instance is made inside InitRoutine";
    Frames(4);
    EXPECT_EQ(5, Count());
    EXPECT_EQ(-1, countAtCallback);
    Frames(1);
    EXPECT_EQ(6, Count());
    EXPECT_EQ(6, countAtCallback) << "called in the step that makes the sixth";
    Frames(3);
    EXPECT_EQ(6, Count());

    Engine::Transform* parent = manager->GetTranParent();
    ASSERT_NE(nullptr, parent);
    EXPECT_EQ("PooledObjects", parent->Object().Name());
    for (const auto& r : manager->pool->list) {
        EXPECT_FALSE(r->ActiveSelf());
        EXPECT_EQ(parent, r->GetTransform().Parent());
        EXPECT_EQ(Engine::Vec3(-99.0f), r->GetTransform().Position());
    }
}

TEST_F(PoolTest, FillRateFollowsTheSettingWithAtLeastOneInstance) {
    struct Case {
        int perFrame, preInit;
        std::vector<int> counts;  // after InitRoutine, then after each frame
    };
    // In the first case four come at once, and the next frame adds just the two still wanted of
    // six.
    const Case cases[] = {
        {4, 6, {4, 6, 6}},
        {0, 3, {1, 2, 3, 3}},  // zero per frame counts as one
        {-2, 2, {1, 2, 2}},
        {3, 0, {1, 1}},  // one instance even when none is asked for
    };
    for (const Case& c : cases) {
        Engine::SceneObject& host = Make("host");
        auto& m = host.AddComponent<PoolManager>();
        m.sourceTemplate = {"PoolItem"};
        PoolSetting s;
        s.preInitInstantiateCountPerFrame = c.perFrame;
        s.countPreInit = c.preInit;
        // Init adopts an active object of the given name, so each case gets a parent name of its
        // own to keep the pools apart.
        s.parentName = "Pool" + std::to_string(c.perFrame);
        m.InitRoutine(&s);
        for (size_t i = 0; i < c.counts.size(); ++i) {
            EXPECT_EQ(c.counts[i], m.pool->GetCount()) << "per frame " << c.perFrame << ", step " << i;
            Frames(1);
        }
    }
}

TEST_F(PoolTest, GetBeforeInitWarnsAndDuringFillingHandsOutOrGrows) {
    EXPECT_EQ(nullptr, manager->Get());
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Warning, kNotReady));

    manager->InitRoutine();
    Engine::SceneObject* first = manager->Get();
    ASSERT_NE(nullptr, first);
    EXPECT_FALSE(first->ActiveSelf()) << "handed out inactive; the user activates it";
    first->SetActive(true);
    ASSERT_NE(nullptr, manager->Get()) << "all in use while filling: a new one";
    EXPECT_EQ(2, Count());
    // One from the fill, one grown by Get, then five more from the fill: the grown one does not
    // count toward its six.
    Frames(5);
    EXPECT_EQ(7, Count()) << "filling still makes its own six";
}

TEST_F(PoolTest, TheLimitRefusesOnlyWhenEveryInstanceIsInUse) {
    // Six come from the fill and six are made by Get, which reaches the default limit of 12.
    std::vector<Engine::SceneObject*> used = FillAndUse(12);
    EXPECT_EQ(12u, used.size());
    EXPECT_EQ(nullptr, manager->Get());
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Warning, kOverLimit));
    EXPECT_EQ(12, Count()) << "nothing is made past the limit";

    used[3]->SetActive(false);
    EXPECT_EQ(used[3], manager->Get()) << "a given-back instance is handed out again";
}

TEST_F(PoolTest, NoLimitNeverRefuses) {
    PoolSetting s;
    s.countMax = -1;
    EXPECT_EQ(30u, FillAndUse(30, &s).size());
    EXPECT_EQ(0u, log.Count(Engine::LogLevel::Warning));
}

TEST_F(PoolTest, TrimmingDestroysOneIdleSurplusInstancePerCheck) {
    std::vector<Engine::SceneObject*> used = FillAndUse(10);
    EXPECT_EQ(10, Count());
    Frames(3 * kSecond);
    EXPECT_EQ(10, Count()) << "instances in use are never destroyed";

    // Trimming destroys objects that this list still points to, so it must not be read after the
    // loop.
    for (Engine::SceneObject* o : used)
        o->SetActive(false);
    // Checks fall on whole seconds counted from the end of the fill, so after the 180 frames above
    // the next one is exactly 60 frames away.
    Frames(kSecond - 1);
    EXPECT_EQ(10, Count());
    Frames(1);
    EXPECT_EQ(9, Count());
    Frames(3 * kSecond);
    EXPECT_EQ(6, Count()) << "back at countPreInit after four checks";
    Frames(3 * kSecond);
    EXPECT_EQ(6, Count());
}

TEST(PoolParentTest, InitTakesAnActiveObjectOfThatNameOrMakesOne) {
    Engine::Scene scene;
    Engine::Scene::SetActive(&scene);
    // The hidden object is made first, so a search by name alone would find the wrong one.
    Engine::SceneObject& hidden = scene.CreateObject("Pooled");
    hidden.SetActive(false);
    Engine::SceneObject& shown = scene.CreateObject("Pooled");
    CommonFennelHC::Pool pool;
    pool.Init("Pooled", Engine::Vec3(1, 2, 3));
    EXPECT_EQ(&shown.GetTransform(), pool.GetTranParent());
    pool.Init("Fresh", Engine::Vec3(0.0f));
    EXPECT_EQ("Fresh", pool.GetTranParent()->Object().Name());
    // The two made here plus Fresh: adopting the shown object added nothing.
    EXPECT_EQ(3u, scene.ObjectCount());
    (void)hidden;
    Engine::Scene::SetActive(nullptr);
}

}  // namespace
}  // namespace Fennel::Test
