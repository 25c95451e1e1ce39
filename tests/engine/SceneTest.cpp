/*
 * Checks the life of scene objects and components: the order of their callbacks, activation,
 * delayed destruction, lookup by type and references that notice when their target is gone. A
 * recording component writes each callback into the fixture's call log, and the tests compare that
 * log with the expected sequence. Creation callbacks run at once on an active object, but starting
 * waits for the next frame and destruction for the end of one, so most tests step the scene with
 * Frames between an action and its check.
 */
#include "tests/support/SceneFixture.h"

#include <stdexcept>

namespace Fennel::Test {
namespace {

using Engine::Component;
using Engine::Ref;
using Engine::SceneObject;

// Records every callback it gets.
class Probe : public Component {
public:
    // Frame callbacks have to be asked for; the creation, start and destruction ones come without
    // it.
    Probe(CallLog& log, std::string id, int order = 0) : log_(log), id_(std::move(id)), order_(order) {
        ReceiveFrameCallbacks(Engine::kUpdate | Engine::kFixedUpdate | Engine::kLateUpdate);
    }
    int CreationOrder() const override { return order_; }
    bool throwInUpdate = false;

protected:
    void OnCreate() override { log_.Add(id_ + ".OnCreate"); }
    void OnEnable() override { log_.Add(id_ + ".OnEnable"); }
    void OnStart() override { log_.Add(id_ + ".OnStart"); }
    void OnDisable() override { log_.Add(id_ + ".OnDisable"); }
    void OnDestroy() override { log_.Add(id_ + ".OnDestroy"); }
    // The call is logged before the throw, so a failing update still leaves its trace.
    void Update() override {
        log_.Add(id_ + ".Update");
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void FixedUpdate() override { log_.Add(id_ + ".FixedUpdate"); }
    void LateUpdate() override { log_.Add(id_ + ".LateUpdate"); }

private:
    // Held by reference, so the log must outlive the component.
    CallLog& log_;
    std::string id_;
    int order_;
};

using SceneTest = SceneFixture;
using Calls = std::vector<std::string>;

TEST_F(SceneTest, ComponentLifecycleOrder) {
    SceneObject& o = Make("o");
    o.AddComponent<Probe>(calls, "p");
    EXPECT_EQ((Calls{"p.OnCreate", "p.OnEnable"}), calls.calls);
    calls.Clear();
    Frames(3);  // 3 frames at 60 fps give 2 physics steps (0.05 s)
    // Physics steps are 0.02 s long: the first frame (0.017 s) has none, the second (0.033 s) and
    // third (0.05 s) one each, run before Update.
    EXPECT_EQ((Calls{"p.OnStart", "p.Update", "p.LateUpdate", "p.FixedUpdate", "p.Update", "p.LateUpdate",
                     "p.FixedUpdate", "p.Update", "p.LateUpdate"}),
              calls.calls);
    calls.Clear();
    Engine::Destroy(o);
    EXPECT_TRUE(calls.calls.empty()) << "destruction waits for the end of the frame";
    Frames(1);
    // The fourth frame reaches 0.067 s and so has the third physics step. The destroyed component
    // still gets this whole frame before it is disabled and removed.
    EXPECT_EQ((Calls{"p.FixedUpdate", "p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}),
              calls.calls);
}

TEST_F(SceneTest, InactiveObjectsAndDisabledComponentsGetNoCallbacks) {
    SceneObject& parent = Make("parent");
    SceneObject& child = Make("child", &parent.GetTransform());
    parent.SetActive(false);
    // The component is enabled itself, but its object is inactive through the parent, so even
    // OnCreate is held back.
    Probe& p = child.AddComponent<Probe>(calls, "c");
    Frames(2);
    EXPECT_TRUE(calls.calls.empty()) << "creation waits for the first activation";
    EXPECT_FALSE(child.IsActiveInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ((Calls{"c.OnCreate", "c.OnEnable"}), calls.calls);
    calls.Clear();
    Frames(1);
    // Only the first and last calls are compared, which leaves open whether a physics step falls
    // in this frame.
    EXPECT_EQ("c.OnStart", calls.calls.front());
    EXPECT_EQ("c.LateUpdate", calls.calls.back());
    calls.Clear();

    p.SetEnabled(false);
    Frames(1);
    EXPECT_EQ((Calls{"c.OnDisable"}), calls.calls);
    calls.Clear();
    // Both changes call back at once, without a frame in between.
    p.SetEnabled(true);
    parent.SetActive(false);
    EXPECT_EQ((Calls{"c.OnEnable", "c.OnDisable"}), calls.calls);
}

TEST_F(SceneTest, BatchRunsCreationStepsByCreationOrder) {
    {
        // While the batch lives, new components only queue up; its destructor runs their creation
        // steps.
        Engine::CreationBatch batch(scene);
        Make("a").AddComponent<Probe>(calls, "a");
        Make("b").AddComponent<Probe>(calls, "b", -100);
        Make("c").AddComponent<Probe>(calls, "c");
        EXPECT_TRUE(calls.calls.empty());
    }
    // The lowest order, -100, goes first, and equal orders keep the sequence in which they were
    // added. Each component is created and enabled before the next one is created.
    EXPECT_EQ((Calls{"b.OnCreate", "b.OnEnable", "a.OnCreate", "a.OnEnable", "c.OnCreate", "c.OnEnable"}),
              calls.calls);
}

TEST_F(SceneTest, DestroyTakesChildrenAlongAndRefsTestFalse) {
    SceneObject& root = Make("root");
    SceneObject& child = Make("child", &root.GetTransform());
    Probe& probe = child.AddComponent<Probe>(calls, "c");
    Ref<SceneObject> rootRef(&root);
    Ref<Probe> probeRef(&probe);
    // The transform is referenced too, to show that the parts of a destroyed child go with it.
    Ref<Engine::Transform> childTransform(&child.GetTransform());

    Engine::Destroy(root);
    EXPECT_TRUE(rootRef && probeRef) << "still there until the end of the frame";
    // An object marked for destruction can still be found by name until the frame ends.
    EXPECT_EQ(&root, scene.FindObject("root"));
    Frames(1);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(childTransform);
    EXPECT_EQ(nullptr, probeRef.Get());
    EXPECT_EQ(nullptr, probeRef.Object());
    EXPECT_EQ(nullptr, scene.FindObject("child"));
    EXPECT_EQ(0u, scene.ObjectCount());
    // Get answers null for a dead target, but access through the arrow throws, so code that may
    // hold a dead reference has to test it first.
    EXPECT_THROW((void)probeRef->IsCreated(), std::logic_error);
}

TEST_F(SceneTest, DestroyingAComponentKeepsItsObject) {
    SceneObject& o = Make("o");
    Probe& p = o.AddComponent<Probe>(calls, "p");
    Ref<Probe> ref(&p);
    Engine::Destroy(p);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(nullptr, o.GetComponent<Probe>());
    EXPECT_EQ(&o, scene.FindObject("o"));
}

// A leaf type (found by its exact type) beside a family of types (found by
// walking the class hierarchy).
class Leaf final : public Component {};
class Base : public Component {};
class Derived : public Base {};

TEST_F(SceneTest, ComponentsAreFoundByExactAndByBaseType) {
    SceneObject& o = Make("o");
    Derived& derived = o.AddComponent<Derived>();
    Leaf& first = o.AddComponent<Leaf>();
    Leaf& second = o.AddComponent<Leaf>();

    EXPECT_EQ(&first, o.GetComponent<Leaf>());
    EXPECT_EQ(&derived, o.GetComponent<Base>()) << "a derived type answers for its base";
    EXPECT_EQ(&derived, o.GetComponent<Derived>());
    std::vector<Leaf*> leaves;
    o.GetComponents(leaves);
    // The list follows the order in which the components were added.
    EXPECT_EQ((std::vector<Leaf*>{&first, &second}), leaves);

    Engine::Destroy(first);
    // Removal happens at the end of the frame; only then does the second component become the
    // first match.
    Frames(1);
    EXPECT_EQ(&second, o.GetComponent<Leaf>()) << "a destroyed one is no longer found";
    EXPECT_EQ(nullptr, Make("empty").GetComponent<Leaf>());
}

TEST_F(SceneTest, HandleSlotsAreReusedWithoutReviving) {
    SceneObject& a = Make("a");
    Ref<SceneObject> old(&a);
    Engine::Destroy(a);
    Frames(1);
    SceneObject& b = Make("b");  // likely reuses the freed slot
    // Even when the new object takes the same slot, the old reference must not start pointing to
    // it.
    EXPECT_FALSE(old);
    EXPECT_TRUE(Ref<SceneObject>(&b));
}

TEST_F(SceneTest, AnExceptionEndsOnlyItsOwnCallback) {
    // The failing component is created first, so the other one's update shows that the pass went
    // on after the exception.
    Probe& bad = Make("bad").AddComponent<Probe>(calls, "bad");
    Make("good").AddComponent<Probe>(calls, "good");
    bad.throwInUpdate = true;
    Frames(1);
    EXPECT_NE(calls.calls.end(), std::find(calls.calls.begin(), calls.calls.end(), "good.Update"));
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "Exception in"));
    EXPECT_TRUE(log.Contains("on 'bad': boom"));
}

TEST_F(SceneTest, FindObjectOfTypeSkipsInactiveObjects) {
    SceneObject& off = Make("off");
    off.AddComponent<Probe>(calls, "off");
    off.SetActive(false);
    EXPECT_EQ(nullptr, scene.FindObjectOfType<Probe>());
    // The argument true includes inactive objects in the search.
    EXPECT_NE(nullptr, scene.FindObjectOfType<Probe>(true));
    Probe& on = Make("on").AddComponent<Probe>(calls, "on");
    EXPECT_EQ(&on, scene.FindObjectOfType<Probe>());
}

TEST_F(SceneTest, LayersOutsideTheRangeAreRefused) {
    SceneObject& o = Make("o");
    // Valid layers run from 0 to 31; 32 and -1 are the nearest values outside.
    o.SetLayer(31);
    EXPECT_EQ(31, o.Layer());
    EXPECT_THROW(o.SetLayer(32), std::out_of_range);
    EXPECT_THROW(o.SetLayer(-1), std::out_of_range);
}

TEST_F(SceneTest, ComponentAddedDuringStartStartsInTheSameFrame) {
    struct Spawner : Component {
        CallLog& log;
        explicit Spawner(CallLog& l) : log(l) {}
        // Adds a component while the scene is starting others, so the set of components to start
        // grows during that pass.
        void OnStart() override { Object().AddComponent<Probe>(log, "spawned"); }
    };
    Make("s").AddComponent<Spawner>(calls);
    Frames(1);
    // The new component is started and updated in the frame that created it. FixedUpdate is absent
    // because one frame of 1/60 s is shorter than a physics step.
    EXPECT_EQ((Calls{"spawned.OnCreate", "spawned.OnEnable", "spawned.OnStart", "spawned.Update",
                     "spawned.LateUpdate"}),
              calls.calls);
}

}  // namespace
}  // namespace Fennel::Test
