#include "engine/render/MeshFactory.h"

#include <gtest/gtest.h>

namespace Fennel::Test {
namespace {

using Engine::Mesh;
using Engine::MeshAxis;
using Engine::MeshFactory;
using Engine::Vec3;

// The signed volume from the triangles: positive when every face winds
// clockwise seen from outside, equal to the solid's volume when it is closed.
float SignedVolume(const Mesh& m) {
    float v = 0.0f;
    const auto& idx = m.Indices();
    for (size_t i = 0; i < idx.size(); i += 3) {
        Vec3 a = m.Vertices()[idx[i]].position, b = m.Vertices()[idx[i + 1]].position,
             c = m.Vertices()[idx[i + 2]].position;
        v += glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
    return v;
}

// Every normal points away from the centre of the solid (all ours are convex).
bool NormalsPointOutward(const Mesh& m) {
    for (const auto& v : m.Vertices()) {
        if (glm::dot(v.normal, v.position) < -1e-4f) return false;
    }
    return true;
}

TEST(MeshFactoryTest, SolidsAreClosedWithOutwardFrontFaces) {
    struct Case {
        const char* name;
        Mesh mesh;
        float volume;
        float tolerance;
    };
    const float pi = Engine::kPi;
    // A unit cube with its edges cut by 0.1: core, face slabs, edge prisms, corner tetrahedra.
    const float s = 1.0f, b = 0.1f, in = s - 2 * b;
    const float bevelled = in * in * in + 6 * in * in * b + 12 * (b * b / 2) * in + 8 * b * b * b / 6;
    const Case cases[] = {
        {"box", MeshFactory::Box(Vec3(1, 2, 3)), 6.0f, 1e-4f},
        {"bevelled box", MeshFactory::BevelledBox(Vec3(s), b), bevelled, 1e-4f},
        {"cylinder", MeshFactory::Cylinder(0.5f, 2.0f, 64, MeshAxis::X), pi * 0.25f * 2.0f, 0.01f},
        {"wedge", MeshFactory::Wedge(Vec3(2, 1, 2)), 2.0f, 1e-4f},
        {"ramp", MeshFactory::Ramp(Vec3(2, 1, 2)), 2.0f, 1e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.volume, SignedVolume(c.mesh), c.tolerance) << "wound the wrong way, or not closed";
        EXPECT_TRUE(NormalsPointOutward(c.mesh));
    }
}

TEST(MeshFactoryTest, RecordsShareMeshesAndBadRecordsSayWhy) {
    Engine::MeshShape a;
    a.kind = Engine::MeshKind::BevelledBox;
    Engine::MeshShape b = a;
    EXPECT_EQ(MeshFactory::Get(a), MeshFactory::Get(b));
    b.size.x = 2.0f;
    EXPECT_NE(MeshFactory::Get(a), MeshFactory::Get(b));

    Engine::MeshShape custom;
    custom.kind = Engine::MeshKind::Custom;
    custom.vertices = {Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(1, 0, 0)};
    custom.indices = {0, 1, 2};
    auto tri = MeshFactory::Get(custom);
    EXPECT_EQ(1u, tri->TriangleCount());
    EXPECT_NEAR(-1.0f, tri->Vertices()[0].normal.z, 1e-5f) << "clockwise seen from -z faces -z";
    custom.indices = {0, 1, 5};
    EXPECT_THROW(MeshFactory::Get(custom), std::invalid_argument);
    Engine::MeshShape flat;
    flat.size = Vec3(1, 0, 1);
    EXPECT_THROW(MeshFactory::Get(flat), std::invalid_argument);
}

}  // namespace
}  // namespace Fennel::Test
