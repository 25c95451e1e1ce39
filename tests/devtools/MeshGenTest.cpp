/*
 * Checks the generator of a flat quad split into nine cells, whose border keeps its size while the
 * middle stretches. The generator sits beside a mesh renderer, builds its vertices, texture
 * coordinates and mesh from its fields on the first frame, and hands the mesh to the renderer.
 * Later field changes show only after UpdateMesh, which does nothing before that first build.
 */
#include "devtools/MeshGen.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include "tests/support/SceneFixture.h"

#include <set>

namespace Fennel::Test {
namespace {

using Engine::Vec2;
using Engine::Vec3;
using Util::MeshGen;

class MeshGenTest : public SceneFixture {
protected:
    // Must come before gen, whose initialiser adds the generator to this renderer's object.
    Engine::MeshRenderer& renderer = Make("sign").AddComponent<Engine::MeshRenderer>();
    MeshGen& gen = renderer.Object().AddComponent<MeshGen>();
};

TEST_F(MeshGenTest, BordersOfOneFifthOnAUnitQuad) {
    Frames(1);
    struct Row {
        Vec2 position, uv;
    };
    // Points 0 to 11 run round the outline from the origin: up the left side, along the top, down
    // the right and back along the bottom. Points 12 to 15 are the inner corners. The triangle
    // indices rely on this order.
    const Row table[16] = {
        {{0, 0}, {0, 0}},
        {{0, 0.2f}, {0, 0.2f}},
        {{0, 0.8f}, {0, 0.8f}},
        {{0, 1}, {0, 1}},
        {{0.2f, 1}, {0.2f, 1}},
        {{0.8f, 1}, {0.8f, 1}},
        {{1, 1}, {1, 1}},
        {{1, 0.8f}, {1, 0.8f}},
        {{1, 0.2f}, {1, 0.2f}},
        {{1, 0}, {1, 0}},
        {{0.8f, 0}, {0.8f, 0}},
        {{0.2f, 0}, {0.2f, 0}},
        {{0.2f, 0.2f}, {0.2f, 0.2f}},
        {{0.2f, 0.8f}, {0.2f, 0.8f}},
        {{0.8f, 0.8f}, {0.8f, 0.8f}},
        {{0.8f, 0.2f}, {0.8f, 0.2f}},
    };
    ASSERT_EQ(16u, gen.vertices.size());
    ASSERT_TRUE(gen.mesh);
    const auto& built = gen.mesh->Vertices();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(table[i].position.x, gen.vertices[i].x, 1e-6f) << i;
        EXPECT_NEAR(table[i].position.y, gen.vertices[i].y, 1e-6f) << i;
        EXPECT_EQ(0.0f, gen.vertices[i].z);
        EXPECT_NEAR(table[i].uv.x, gen.uv[i].x, 1e-6f) << i;
        EXPECT_NEAR(table[i].uv.y, gen.uv[i].y, 1e-6f) << i;
        EXPECT_EQ(gen.vertices[i], built[i].position);
        EXPECT_NEAR(1.0f - gen.uv[i].y, built[i].uv.y, 1e-6f) << "images are stored top row first";
        EXPECT_NEAR(-1.0f, built[i].normal.z, 1e-5f) << "faces -z, toward a camera looking along +z";
    }
    // Nine cells of two triangles with three indices each: 9 * 2 * 3 = 54.
    EXPECT_EQ(54u, gen.mesh->Indices().size());
    EXPECT_EQ(std::vector<uint32_t>(MeshGen::Triangles.begin(), MeshGen::Triangles.end()),
              gen.mesh->Indices());
    std::set<float> xs;
    for (const Vec3& v : gen.vertices)
        xs.insert(v.x);
    EXPECT_EQ((std::set<float>{0.0f, 0.2f, 0.8f, 1.0f}), xs) << "cells 0.2 / 0.6 / 0.2";
    EXPECT_EQ(gen.mesh, renderer.GetMesh()) << "handed to the renderer";
}

TEST_F(MeshGenTest, WiderQuadsKeepTheirBordersInLocalUnits) {
    gen.width = 3.0f;
    gen.height = 2.0f;
    gen.uvToWorldScaleX = 0.5f;
    Frames(1);
    // The x scale halves the side borders: 0.2 * 0.5 = 0.1 on the left and 3 - 0.1 = 2.9 on the
    // right. The y scale is left alone, so the top border starts at 2 - 0.2 = 1.8.
    EXPECT_FLOAT_EQ(0.1f, gen.vertices[12].x);
    EXPECT_FLOAT_EQ(2.9f, gen.vertices[15].x);
    EXPECT_FLOAT_EQ(1.8f, gen.vertices[13].y);
    EXPECT_FLOAT_EQ(0.2f, gen.uv[12].x) << "the texture still splits at the border fractions";
    EXPECT_EQ(Vec3(3, 2, 0), gen.mesh->BoundsMax());
}

TEST_F(MeshGenTest, UpdateMeshFollowsTheFieldsButNotBeforeTheFirstBuild) {
    gen.UpdateMesh();
    EXPECT_FALSE(gen.mesh);
    EXPECT_TRUE(gen.vertices.empty());
    Frames(1);
    // Taken after the first build, so a higher number later shows that UpdateMesh wrote to the
    // same mesh again.
    const uint32_t version = gen.mesh->Version();
    gen.width = 2.0f;
    gen.UpdateMesh();
    EXPECT_GT(gen.mesh->Version(), version);
    // Vertex 9 is the bottom right corner, so its x equals the new width. The index count stays at
    // 54 because only positions depend on the size.
    EXPECT_EQ(2.0f, gen.mesh->Vertices()[9].position.x);
    EXPECT_EQ(54u, gen.mesh->Indices().size());
}

}  // namespace
}  // namespace Fennel::Test
