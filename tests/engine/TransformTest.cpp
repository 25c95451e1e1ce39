/*
 * Checks how transforms combine position, rotation and scale down a tree, and what changing a
 * parent does to pose and activity. The tests set a local or world value on one node and read it
 * back in the other space or on a child, which exercises both the composition and its inverse. The
 * rest cover refused parents, inactive parents and turning by zero.
 */
#include "tests/support/SceneFixture.h"

#include <cstring>

namespace Fennel::Test {
namespace {

using Engine::Quat;
using Engine::Vec3;

// Compares each component within an absolute tolerance, since rotated values carry rounding and
// rarely match exactly.
void ExpectVec(Vec3 expected, Vec3 actual, float tol = 1e-4f) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

using TransformTest = SceneFixture;

TEST_F(TransformTest, WorldPoseComposesDownTheHierarchy) {
    auto& parent = Make("parent").GetTransform();
    auto& child = Make("child", &parent).GetTransform();
    parent.SetLocalPosition({10.0f, 0.0f, 0.0f});
    parent.SetLocalRotation(Engine::AngleAxis(90.0f, Engine::Axis::Up));  // forward becomes +x
    parent.SetLocalScale(Vec3(2.0f));
    child.SetLocalPosition({0.0f, 0.0f, 1.0f});

    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by 10, which
    // gives 12.
    ExpectVec({12.0f, 0.0f, 0.0f}, child.Position());
    ExpectVec(Engine::Axis::Right, child.Forward());
    ExpectVec(Vec3(2.0f), child.LossyScale());
    ExpectVec({12.0f, 0.0f, 0.0f}, parent.LocalToWorld({0.0f, 0.0f, 1.0f}));
    ExpectVec({0.0f, 0.0f, 1.0f}, parent.WorldToLocal({12.0f, 0.0f, 0.0f}));

    // Moving the parent moves the child; the cache follows.
    parent.SetPosition({0.0f, 5.0f, 0.0f});
    ExpectVec({2.0f, 5.0f, 0.0f}, child.Position());
    child.SetPosition({0.0f, 5.0f, 4.0f});
    // The way back: the world offset from the parent is (0, 0, 4), the inverse turn makes it (-4,
    // 0, 0), and dividing by the scale of 2 gives -2.
    ExpectVec({-2.0f, 0.0f, 0.0f}, child.LocalPosition());
}

// A spinning part turns by its speed times the frame's time: nothing while the
// game is paused. Normalising its rotation again would move it by a rounding
// step in some frames, and a picture that changes is drawn again.
TEST_F(TransformTest, TurningByNothingLeavesTheRotationAsItIs) {
    auto& t = Make("wheel").GetTransform();
    t.SetLocalRotation(Engine::AngleAxis(30.0f, glm::normalize(Vec3(0.2f, 1.0f, 0.1f))));
    int moved = 0;
    for (int i = 0; i < 20000; ++i) {
        t.RotateLocal(Engine::Axis::Right, 12.0f + 0.12f * static_cast<float>(i % 7));  // a frame of spin
        const Quat before = t.LocalRotation();
        for (int frame = 0; frame < 4; ++frame)
            t.RotateLocal(Engine::Axis::Right, 0.0f);
        const Quat after = t.LocalRotation();
        // Compares the bits, as a tolerance would hide the single rounding step this test looks
        // for.
        moved += std::memcmp(&before, &after, sizeof(Quat)) != 0 ? 1 : 0;
    }
    EXPECT_EQ(0, moved) << "of 20000 rotations";
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPose) {
    auto& a = Make("a").GetTransform();
    auto& b = Make("b").GetTransform();
    a.SetPosition({1.0f, 2.0f, 3.0f});
    a.SetRotation(Engine::AngleAxis(45.0f, Engine::Axis::Up));
    b.SetPosition({5.0f, 0.0f, 0.0f});

    Vec3 worldBefore = b.Position();
    // With true the world pose stays and the local one is recomputed; with false, below, the local
    // numbers stay and the world pose follows the new parent.
    ASSERT_TRUE(b.SetParent(&a, true));
    ExpectVec(worldBefore, b.Position());
    EXPECT_EQ(&a, b.Parent());
    EXPECT_EQ(1u, a.ChildCount());

    ASSERT_TRUE(b.SetParent(nullptr, false));
    EXPECT_EQ(0u, a.ChildCount());
    ASSERT_TRUE(b.SetParent(&a, false));
    ExpectVec(a.LocalToWorld(b.LocalPosition()), b.Position());
}

TEST_F(TransformTest, AnObjectCannotBecomeItsOwnDescendant) {
    auto& a = Make("a").GetTransform();
    auto& b = Make("b", &a).GetTransform();
    EXPECT_FALSE(a.SetParent(&b));
    EXPECT_FALSE(a.SetParent(&a));
    // A refused call must leave the old parent in place, here none.
    EXPECT_EQ(nullptr, a.Parent());
    EXPECT_TRUE(b.IsChildOf(a));
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    auto& off = Make("off");
    off.SetActive(false);
    auto& o = Make("o");
    o.GetTransform().SetParent(&off.GetTransform());
    EXPECT_FALSE(o.IsActiveInHierarchy());
    // The object's own flag is untouched, which is why it becomes active again once it leaves the
    // inactive parent.
    EXPECT_TRUE(o.ActiveSelf());
    o.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(o.IsActiveInHierarchy());
}

TEST_F(TransformTest, SetForwardKeepsWorldUp) {
    auto& t = Make("t").GetTransform();
    t.SetForward({1.0f, 0.0f, 0.0f});
    ExpectVec(Engine::Axis::Right, t.Forward());
    ExpectVec(Engine::Axis::Up, t.Up());
}

}  // namespace
}  // namespace Fennel::Test
