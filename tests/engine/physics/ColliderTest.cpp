/*
 * Checks colliders on their own and together with bodies: their bounds, the shape that rays and
 * falling crates meet, and how bad shape data is reported. A shape is given in local units by
 * SetBox, SetSphere, SetCapsule or SetMesh, or loaded through Fields, and the object's transform
 * then places and scales it. Bounds are read straight after the setup, while the ray and contact
 * checks step the world first so that it takes in the changes. Most tests run a table of cases,
 * each with a trace naming the one that failed.
 */
#include "tests/engine/physics/FieldSetter.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <cmath>
#include <stdexcept>

namespace Fennel::Test {
namespace {

using Engine::Collider;
using Engine::RaycastHit;
using Engine::SceneObject;
using Engine::Vec3;

using ColliderTest = PhysicsFixture;

// Compares each axis separately, so a failure shows which component is off.
void ExpectNear(Vec3 expected, Vec3 actual, float tolerance = 1e-4f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST_F(ColliderTest, BoundsFollowTheShapeAndTheTransform) {
    const float r2 = std::sqrt(2.0f);
    struct Case {
        const char* shape;
        std::function<void(SceneObject&, Collider&)> build;
        Vec3 min, max;
    };
    const Case cases[] = {
        {"box",
         [](SceneObject& o, Collider& c) {
             // The centre (1, 2, 3) less and plus the half size (1, 2, 3) gives (0, 0, 0) and (2,
             // 4, 6).
             o.GetTransform().SetPosition(Vec3(1.0f, 2.0f, 3.0f));
             c.SetBox(Vec3(2.0f, 4.0f, 6.0f));
         },
         Vec3(0.0f), Vec3(2.0f, 4.0f, 6.0f)},
        {"box turned 45 degrees about y",
         [](SceneObject& o, Collider& c) {
             // Turned by 45 degrees, the box reaches out by half its diagonal, √2 for a side of 2.
             // The height stays as it was.
             o.GetTransform().SetRotation(Engine::AngleAxis(45.0f, Engine::Axis::Up));
             c.SetBox(Vec3(2.0f));
         },
         Vec3(-r2, -1.0f, -r2), Vec3(r2, 1.0f, r2)},
        {"box off centre on a scaled object",
         [](SceneObject& o, Collider& c) {
             // Scale applies to the offset as well as to the size: the centre moves up to 2 and
             // the half size becomes 1, so y runs from 1 to 3.
             o.GetTransform().SetLocalScale(Vec3(2.0f));
             c.SetBox(Vec3(1.0f), Vec3(0.0f, 1.0f, 0.0f));
         },
         Vec3(-1.0f, 1.0f, -1.0f), Vec3(1.0f, 3.0f, 1.0f)},
        {"sphere on a stretched object",
         [](SceneObject& o, Collider& c) {
             // A sphere stays round and takes the largest scale: 0.5 · 3 = 1.5 on all axes, even
             // where the object is not stretched.
             o.GetTransform().SetLocalScale(Vec3(1.0f, 3.0f, 1.0f));
             c.SetSphere(0.5f);
         },
         Vec3(-1.5f), Vec3(1.5f)},
        {"capsule along x",
         [](SceneObject&, Collider& c) { c.SetCapsule(0.5f, 3.0f, Engine::CapsuleAxis::X); },
         Vec3(-1.5f, -0.5f, -0.5f), Vec3(1.5f, 0.5f, 0.5f)},
        {"mesh",
         [](SceneObject& o, Collider& c) {
             // The triangle is flat, so its bounds have no height: y is 1 at both ends.
             o.GetTransform().SetPosition(Vec3(1.0f));
             c.SetMesh({Vec3(0.0f), Vec3(2.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 2.0f)}, {0, 1, 2});
         },
         Vec3(1.0f), Vec3(3.0f, 1.0f, 3.0f)},
    };
    // For the capsule, the height of 3 includes the round ends, so it reaches 1.5 along x and its
    // radius of 0.5 on the other axes.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shape);
        SceneObject& o = Make(k.shape);
        Collider& c = o.AddComponent<Collider>();
        k.build(o, c);
        ExpectNear(k.min, c.Bounds().min);
        ExpectNear(k.max, c.Bounds().max);
        // A point beyond the corner is pulled back to the corner, and one inside is returned as it
        // is.
        ExpectNear(k.max, c.ClosestPointOnBounds(k.max + Vec3(5.0f)));
        ExpectNear(c.Bounds().Center(), c.ClosestPointOnBounds(c.Bounds().Center()));
    }
}

TEST_F(ColliderTest, StaticTriangleMeshCarriesBodiesAndStopsRaysFromBothSides) {
    SceneObject& ground = Make("ground");
    // Two triangles form a square and share the diagonal x = z. The crate at (3, 3) and the rays
    // at (-3, -3) meet the ground right on that seam, where a gap would show.
    ground.AddComponent<Collider>().SetMesh({Vec3(-10.0f, 0.0f, -10.0f), Vec3(10.0f, 0.0f, -10.0f),
                                             Vec3(10.0f, 0.0f, 10.0f), Vec3(-10.0f, 0.0f, 10.0f)},
                                            {0, 1, 2, 0, 2, 3});
    Engine::RigidBody& crate = MakeBody("crate", Vec3(3.0f, 2.0f, 3.0f));
    Steps(100);
    EXPECT_NEAR(0.5f, crate.GetTransform().Position().y, 0.03f);

    RaycastHit hit;
    ASSERT_TRUE(
        world.RayCast(Vec3(-3.0f, 5.0f, -3.0f), -Engine::Axis::Up, 10.0f, Engine::Physics::kAllLayers, hit));
    EXPECT_EQ(&ground, &hit.collider->Object());
    EXPECT_NEAR(5.0f, hit.distance, 1e-4f);
    ExpectNear(Engine::Axis::Up, hit.normal);
    ASSERT_TRUE(
        world.RayCast(Vec3(-3.0f, -5.0f, -3.0f), Engine::Axis::Up, 10.0f, Engine::Physics::kAllLayers, hit));
    // The normal faces the side the ray came from.
    ExpectNear(-Engine::Axis::Up, hit.normal);
}

TEST_F(ColliderTest, MeshUnderABodyIsLeftOutWithAnError) {
    SceneObject& car = MakeBox("car", Vec3(0.0f, 3.0f, 0.0f), Vec3(1.0f));
    car.AddComponent<Engine::RigidBody>();
    // The part has no body of its own, so its mesh would have to join the car's. The car keeps its
    // box as a shape.
    SceneObject& part = Make("part", &car.GetTransform());
    part.AddComponent<Collider>().SetMesh({Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)},
                                          {0, 1, 2});
    // The message is looked for after a step, when the colliders have been gathered into the body.
    Steps(1);
    EXPECT_TRUE(log.Contains("Collider on 'part': a triangle mesh cannot move with the rigid body on 'car'"));
}

TEST_F(ColliderTest, BadShapeDataFromALevelIsReportedWithItsObject) {
    struct Case {
        const char* object;
        std::function<void(FieldSetter&)> data;
        const char* message;
    };
    const Case cases[] = {
        {"flat", [](FieldSetter& f) { f.vectors["size"] = Vec3(1.0f, 0.0f, 1.0f); },
         "Collider on 'flat': box size must be positive, got (1, 0, 1)"},
        {"dot",
         [](FieldSetter& f) {
             f.enums["shape"] = "Sphere";
             f.floats["radius"] = -1.0f;
         },
         "Collider on 'dot': sphere radius must be positive"},
        {"ramp",
         [](FieldSetter& f) {
             f.enums["shape"] = "Mesh";
             f.vectorLists["vertices"] = {Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)};
             // Three vertices allow indices 0 to 2; the 7 stands at position 2, and the message
             // names both.
             f.intLists["indices"] = {0, 1, 7};
         },
         "Collider on 'ramp': mesh index 2 is 7, outside the 3 vertices"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.object);
        SceneObject& o = Make(k.object);
        Collider& c = o.AddComponent<Collider>();
        // A new setter for each case, or fields of the previous one would be loaded again.
        FieldSetter setter;
        k.data(setter);
        // Data from a level goes into the fields directly and does not pass through the setters,
        // which throw. A mistake there must end in a log entry, not in an exception.
        c.Fields(setter);
        static_cast<Engine::Component&>(c).OnEdited();
        EXPECT_TRUE(log.Contains(k.message))
            << "log has " << (log.Entries().empty() ? "" : log.Entries().back().text);
    }
    Steps(2);  // the faulty shapes are built and stepped without harm

    SceneObject& o = Make("code");
    Collider& c = o.AddComponent<Collider>();
    EXPECT_THROW(c.SetBox(Vec3(0.0f)), std::invalid_argument) << "from code it is a programming error";
    // Two indices cannot make a triangle.
    EXPECT_THROW(c.SetMesh({Vec3(0.0f)}, {0, 0}), std::invalid_argument);
}

TEST_F(ColliderTest, RaysMeetTheShapeAtEachScaleAndAfterItsSizeChanges) {
    // A block moving between the stock and the grid flips between two scales;
    // its shape must follow each flip, and a new size must not bring back an old shape.
    SceneObject& o = MakeBox("block", Vec3(0.0f), Vec3(2.0f));
    // Returns the x where a ray from x = 10 meets the block. The step comes first so that the
    // world has the new scale or size. A miss gives -1, which no case expects.
    auto surfaceX = [&] {
        Steps(1);
        RaycastHit hit;
        if (!world.RayCast(Vec3(10.0f, 0.0f, 0.0f), Vec3(-1.0f, 0.0f, 0.0f), 20.0f,
                           Engine::Physics::kAllLayers, hit)) {
            return -1.0f;
        }
        return hit.point.x;
    };
    // The surface is half the size times the scale: a size of 2 at scale 0.5 gives 0.5.
    struct Step {
        const char* what;
        float scale;
        float newSize;  // 0: the size stays
        float surface;
    };
    const Step steps[] = {
        {"as built", 1.0f, 0.0f, 1.0f},         {"to the stock", 0.5f, 0.0f, 0.5f},
        {"back to the grid", 1.0f, 0.0f, 1.0f}, {"to the stock again", 0.5f, 0.0f, 0.5f},
        {"resized there", 0.5f, 4.0f, 1.0f},    {"resized, on the grid", 1.0f, 0.0f, 2.0f},
        {"a third scale", 2.0f, 0.0f, 4.0f},
    };
    // The steps build on each other and must stay in this order. The size of 4 set in the fifth
    // remains for the last two, which expect 4 / 2 · 1 = 2 and 4 / 2 · 2 = 4.
    for (const Step& k : steps) {
        SCOPED_TRACE(k.what);
        o.GetTransform().SetLocalScale(Vec3(k.scale));
        // SetBox takes the size before scaling, so 4 at scale 0.5 puts the surface at 1.
        if (k.newSize > 0.0f) o.GetComponent<Collider>()->SetBox(Vec3(k.newSize));
        EXPECT_NEAR(k.surface, surfaceX(), 1e-3f);
    }
}

}  // namespace
}  // namespace Fennel::Test
