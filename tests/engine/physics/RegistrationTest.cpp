/*
 * Loads a rigid body and a collider the way level data would, through the component registry and
 * not through their setters. The registry gives a type by name, its add function creates the
 * component, and its fields function passes the fields to a FieldSetter holding the test's values.
 * The test then checks the declared names, the resulting state and the behaviour under simulation.
 */
#include "engine/physics/PhysicsComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "tests/engine/physics/FieldSetter.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace Fennel::Test {
namespace {

using Strings = std::vector<std::string>;
using Engine::Collider;
using Engine::RigidBody;
using Engine::Vec3;

using RegistrationTest = PhysicsFixture;

TEST_F(RegistrationTest, LevelDataDeclaresBodiesAndCollidersByName) {
    Engine::ComponentRegistry registry;
    Engine::RegisterPhysicsComponents(registry);
    // (A bare literal would pick the TypeKey overload of Find.)
    const Engine::ComponentType* bodyType = registry.Find(std::string_view("RigidBody"));
    const Engine::ComponentType* colliderType = registry.Find(std::string_view("Collider"));
    ASSERT_NE(nullptr, bodyType);
    ASSERT_NE(nullptr, colliderType);

    Engine::SceneObject& o = Make("loaded");
    o.GetTransform().SetPosition(Vec3(0.0f, 5.0f, 0.0f));
    FieldSetter bodyData;
    bodyData.floats["mass"] = 3.0f;
    bodyData.bools["isKinematic"] = true;
    FieldSetter colliderData;
    colliderData.enums["shape"] = "Sphere";
    colliderData.floats["radius"] = 2.0f;
    colliderData.bools["isTrigger"] = true;
    {
        // As the loader does: fields first, creation steps after.
        Engine::CreationBatch batch(scene);
        // The inner add call runs first and yields the component whose fields are then filled.
        // Both components get their fields before the batch's scope ends.
        bodyType->fields(bodyType->add(o), bodyData);
        colliderType->fields(colliderType->add(o), colliderData);
    }
    // The comparison covers order as well as spelling, so renaming, adding or reordering a field
    // breaks it. Fields given no value, such as drag, are still listed.
    EXPECT_EQ((Strings{"mass", "drag", "angularDrag", "useGravity", "isKinematic", "lockRotationX",
                       "lockRotationY", "lockRotationZ"}),
              bodyData.declared);
    EXPECT_EQ(
        (Strings{"shape", "size", "center", "radius", "height", "axis", "isTrigger", "vertices", "indices"}),
        colliderData.declared);
    EXPECT_EQ((Strings{"Box", "Sphere", "Capsule", "Mesh"}), colliderData.enumNames["shape"]);
    EXPECT_EQ((Strings{"X", "Y", "Z"}), colliderData.enumNames["axis"]);

    const RigidBody& body = *o.GetComponent<RigidBody>();
    const Collider& collider = *o.GetComponent<Collider>();
    EXPECT_EQ(3.0f, body.Mass());
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_EQ(Engine::ShapeType::Sphere, collider.Shape());
    EXPECT_TRUE(collider.IsTrigger());
    // A radius of 2 gives bounds 4 wide on each axis, which shows that the shape and the radius
    // both took effect.
    EXPECT_EQ(Vec3(4.0f), collider.Bounds().Size());
    Steps(10);
    // Exact equality is meant: a body under gravity would have dropped within the ten steps.
    EXPECT_EQ(5.0f, o.GetTransform().Position().y) << "loaded kinematic, so it stays put";
}

}  // namespace
}  // namespace Fennel::Test
