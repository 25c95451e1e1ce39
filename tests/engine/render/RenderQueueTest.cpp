/*
 * Checks what a camera's draw queue holds for a scene of meshes, particles and lines. The tests
 * build objects, have the renderer fill the one queue the fixture owns, and read back its batches.
 * For meshes a batch counts instances; for ribbons and particles it counts vertices, six to a
 * quad. The same queue is filled many times within a test, so each fill must replace what the last
 * one left.
 */
#include "engine/render/Camera.h"
#include "engine/render/LineStrip.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "tests/support/SceneFixture.h"

namespace Fennel::Test {
namespace {

using Engine::BlendMode;
using Engine::DrawKind;
using Engine::Vec3;

class RenderQueueTest : public SceneFixture {
protected:
    Engine::MeshRenderer& Box(const std::string& name, Vec3 position, Engine::Rgba colour,
                              BlendMode blend = BlendMode::Opaque,
                              Engine::MeshKind kind = Engine::MeshKind::Box) {
        Engine::SceneObject& o = Make(name);
        o.GetTransform().SetPosition(position);
        auto& r = o.AddComponent<Engine::MeshRenderer>();
        r.mesh.kind = kind;
        r.material.colour = colour;
        r.material.blend = blend;
        return r;
    }
    // This initializer runs after the base fixture is built, so the scene is there for Make. The
    // camera keeps its starting pose, which lets the tests read an object's z as its depth.
    Engine::Camera& camera = Make("camera").AddComponent<Engine::Camera>();
    Engine::RenderQueue queue;
};

TEST_F(RenderQueueTest, OpaqueBatchesGroupMaterialsAndMeshesThenTransparentFarthestFirst) {
    Box("red", Vec3(0, 0, 5), {1, 0, 0, 1});
    Box("wedge", Vec3(0, 0, 6), {1, 1, 1, 1}, BlendMode::Opaque, Engine::MeshKind::Wedge);
    Box("green", Vec3(0, 0, 7), {0, 1, 0, 1});  // same mesh and material kind as red: same batch
    Box("near glass", Vec3(0, 0, 3), {1, 1, 1, 0.5f}, BlendMode::Transparent);
    Box("far glass", Vec3(0, 0, 20), {1, 1, 1, 0.5f}, BlendMode::Transparent);
    Box("glow", Vec3(0, 0, 10), {1, 1, 1, 0.5f}, BlendMode::Additive);
    Box("hidden", Vec3(0, 0, 8), {1, 1, 1, 1}).Object().SetLayer(5);
    // Clears bit 5 and leaves the others set, so just layer 5 is hidden from this camera.
    camera.cullingMask = ~(1u << 5);

    Engine::Renderer::FillQueue(scene, camera, queue);
    // Red and green share a batch although their colours differ, and the wedge's mesh needs its
    // own: two batches, 2 + 1 = 3 instances.
    ASSERT_EQ(2u, queue.Opaque().size());
    uint32_t instances = 0;
    for (const auto& b : queue.Opaque())
        instances += b.count;
    EXPECT_EQ(3u, instances) << "the object on a culled layer is left out";
    ASSERT_EQ(3u, queue.Transparent().size()) << "the glow between the glasses keeps them apart";
    // Column 3 of the model matrix is the translation, so [3][2] is the object's z. The near glass
    // was added first, so 20, 10, 3 cannot come from the order of creation.
    float depths[3];
    for (int i = 0; i < 3; ++i)
        depths[i] = queue.Instances()[queue.Transparent()[i].first].model[3][2];
    EXPECT_EQ(20.0f, depths[0]) << "transparent items are drawn back to front";
    EXPECT_EQ(10.0f, depths[1]);
    EXPECT_EQ(3.0f, depths[2]);
}

TEST_F(RenderQueueTest, EffectsAndLinesAddDynamicGeometry) {
    Engine::SceneObject& fx = Make("fx");
    fx.GetTransform().SetPosition(Vec3(0, 0, 10));
    auto& burst = fx.AddComponent<Engine::ParticleEffect>();
    burst.burstCount = 12;
    burst.Play();
    auto& line = Make("line").AddComponent<Engine::LineStrip>();
    line.SetPositionCount(3);
    line.SetPosition(0, Vec3(0, 0, 5));
    line.SetPosition(1, Vec3(1, 0, 5));
    line.SetPosition(2, Vec3(1, 1, 5));
    EXPECT_THROW(line.SetPosition(3, Vec3(0)), std::out_of_range);

    Engine::Renderer::FillQueue(scene, camera, queue);
    ASSERT_EQ(1u, queue.Opaque().size());
    EXPECT_EQ(DrawKind::Ribbon, queue.Opaque()[0].state.kind);
    EXPECT_EQ(2u * 6u, queue.Opaque()[0].count) << "two segments, two triangles each";
    ASSERT_EQ(1u, queue.Transparent().size());
    EXPECT_EQ(DrawKind::Particles, queue.Transparent()[0].state.kind);
    EXPECT_EQ(12u * 6u, queue.Transparent()[0].count);

    EXPECT_TRUE(burst.IsPlaying());
    Frames(90);  // 1.5 s: every particle has died
    EXPECT_EQ(0u, burst.ParticleCount());
    EXPECT_FALSE(burst.IsPlaying());
}

// The lists of renderers and cameras are kept between frames: what comes,
// goes, is hidden or shown again between two frames is seen in the next.
TEST_F(RenderQueueTest, WhatIsAddedDestroyedHiddenOrShownIsSeenInTheNextFrame) {
    // Counts instances rather than batches, since boxes that differ only in colour share one
    // batch.
    const auto drawn = [&] {
        Engine::Renderer::FillQueue(scene, camera, queue);
        uint32_t instances = 0;
        for (const auto& b : queue.Opaque())
            instances += b.count;
        return instances;
    };
    const auto cameras = [&] {
        std::vector<Engine::Camera*> all;
        Engine::Camera::AllInOrder(scene, all);
        return all;
    };
    Engine::MeshRenderer& red = Box("red", Vec3(0, 0, 5), {1, 0, 0, 1});
    EXPECT_EQ(1u, drawn());
    Engine::MeshRenderer& green = Box("green", Vec3(0, 0, 7), {0, 1, 0, 1});
    EXPECT_EQ(2u, drawn());
    scene.Destroy(red.Object());
    Frames(1);
    EXPECT_EQ(1u, drawn());
    // No frame runs after a component or object is switched here, so the very next fill must see
    // the change. The destroyed box above was given a frame first.
    green.SetEnabled(false);
    EXPECT_EQ(0u, drawn());
    green.SetEnabled(true);
    green.Object().SetActive(false);
    EXPECT_EQ(0u, drawn());
    green.Object().SetActive(true);
    EXPECT_EQ(1u, drawn());

    EXPECT_EQ(std::vector<Engine::Camera*>{&camera}, cameras());
    Engine::Camera& front = Make("front").AddComponent<Engine::Camera>();
    // Lower depths come first, so this camera must precede the older one.
    front.depth = -1.0f;
    EXPECT_EQ((std::vector<Engine::Camera*>{&front, &camera}), cameras());
    camera.Object().SetActive(false);
    EXPECT_EQ(std::vector<Engine::Camera*>{&front}, cameras());
    // This destroys the camera component, not its object. The fixture's camera is still inactive,
    // so the list ends up empty.
    scene.Destroy(front);
    Frames(1);
    EXPECT_TRUE(cameras().empty());
}

}  // namespace
}  // namespace Fennel::Test
