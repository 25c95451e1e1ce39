// The renderer's shortcuts drawn for real (offscreen, Mesa's software
// renderer): the screen's clear standing in for the first camera's, a later
// camera's backdrop sparing the cameras before it, and white images with alpha
// kept as one channel on the GPU. Each must leave the picture as it would be.

#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OverlayBatch.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/runtime/WindowHost.h"
#include "scenes/DemoScenes.h"
#include "tests/support/SceneFixture.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace Fennel::Test {
namespace {

using Engine::Image;
using Engine::Vec2;

constexpr int kWidth = 64, kHeight = 96;

class GlRendererTest : public SceneFixture {
protected:
    GlRendererTest() {
        host = std::make_unique<Engine::WindowHost>(Engine::WindowOptions::Offscreen(kWidth, kHeight));
    }
    ~GlRendererTest() override { Engine::Screen::Reset(); }

    Engine::Camera& AddCamera(Vec2 viewportPosition, Vec2 viewportSize) {
        auto& c = Make("camera").AddComponent<Engine::Camera>();
        c.background = {0.2f, 0.4f, 0.6f, 1.0f};
        c.viewportPosition = viewportPosition;
        c.viewportSize = viewportSize;
        return c;
    }
    Image Draw(const Engine::OverlayBatch* overlay = nullptr) {
        host->GetRenderer().Render(scene, overlay);
        return host->GetRenderer().ReadPixels();
    }
    static int Channel(const Image& img, int x, int y, int c) { return img.Pixel(x, y)[c]; }
    // Pixels of the first `rows` rows (from the top) of a green between the
    // background's 102 and the slab's 255: the slab's edges, blended.
    static int BlendedGreen(const Image& img, int rows) {
        int n = 0;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < img.width; ++x)
                n += Channel(img, x, y, 1) > 110 && Channel(img, x, y, 1) < 245;
        }
        return n;
    }
    // A flat green square turned 25 degrees, so its edges cross pixels at a slant.
    void AddSlab() {
        Demo::AddMesh(scene, "slab", Engine::MeshKind::Quad, Engine::Vec3(6, 6, 1), Engine::Vec3(2, 0, 10),
                      Engine::Rgba{0.0f, 1.0f, 0.0f, 1.0f}, nullptr,
                      Engine::AngleAxis(25.0f, Engine::Axis::Forward))
            .GetComponent<Engine::MeshRenderer>()
            ->material.lit = false;
    }

    std::unique_ptr<Engine::WindowHost> host;
};

TEST_F(GlRendererTest, OnlyTheFirstCamerasViewportTakesItsBackground) {
    struct Case {
        const char* name;
        Vec2 position, size;
        bool cornerIsBackground;  // the top-left pixel, outside a partial viewport
    };
    const Case cases[] = {
        {"whole screen", Vec2(0.0f), Vec2(1.0f), true},
        {"right half", Vec2(0.5f, 0.0f), Vec2(0.5f, 1.0f), false},
        {"bottom half", Vec2(0.0f), Vec2(1.0f, 0.5f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Camera& camera = AddCamera(c.position, c.size);
        Image img = Draw();
        // The bottom-right pixel lies in every viewport.
        EXPECT_NEAR(51, Channel(img, kWidth - 1, kHeight - 1, 0), 1);
        EXPECT_NEAR(153, Channel(img, kWidth - 1, kHeight - 1, 2), 1);
        EXPECT_EQ(c.cornerIsBackground ? 153 : 0, Channel(img, 0, 0, 2));
        scene.Destroy(camera.Object());
        scene.FlushDestroyed();
    }
}

// A camera that clears only depth paints a backdrop over the lower half; the
// camera before it is not drawn there (a shortcut), which must not show: where
// the backdrop is culled, the world is still seen.
TEST_F(GlRendererTest, BackdropOfALaterCameraHidesTheWorldOnlyWhereItIsDrawn) {
    struct Case {
        const char* name;
        float turn;  // degrees about the up axis; 180 shows the backdrop's back
        bool doubleSided;
        bool backdropSeen;
    };
    const Case cases[] = {
        {"front", 0.0f, false, true},
        {"back, culled", 180.0f, false, false},
        {"back, double-sided", 180.0f, true, true},
    };
    AddCamera(Vec2(0.0f), Vec2(1.0f)).cullingMask = 1u << 0;
    Engine::Camera& ui = AddCamera(Vec2(0.0f), Vec2(1.0f));
    ui.clear = Engine::ClearMode::DepthOnly;
    ui.depth = 1;
    ui.projection = Engine::Projection::Orthographic;
    ui.cullingMask = 1u << 1;
    Demo::AddMesh(scene, "world", Engine::MeshKind::Quad, Engine::Vec3(100, 100, 1), Engine::Vec3(0, 0, 10),
                  Engine::Rgba{0.0f, 1.0f, 0.0f, 1.0f})
        .GetComponent<Engine::MeshRenderer>()
        ->material.lit = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::SceneObject& backdrop = Demo::AddMesh(
            scene, "backdrop", Engine::MeshKind::Quad, Engine::Vec3(20, 6, 1), Engine::Vec3(0, -3, 5),
            Engine::Rgba{1.0f, 0.0f, 0.0f, 1.0f}, nullptr, Engine::AngleAxis(c.turn, Engine::Axis::Up));
        backdrop.SetLayer(1);
        auto* r = backdrop.GetComponent<Engine::MeshRenderer>();
        r->material.lit = false;
        r->material.doubleSided = c.doubleSided;
        Image img = Draw();
        EXPECT_EQ(255, Channel(img, kWidth / 2, 4, 1)) << "the world above";
        const int below = kHeight - 4;
        EXPECT_EQ(c.backdropSeen ? 255 : 0, Channel(img, kWidth / 2, below, 0));
        EXPECT_EQ(c.backdropSeen ? 0 : 255, Channel(img, kWidth / 2, below, 1));
        scene.Destroy(backdrop);
        scene.FlushDestroyed();
    }
}

// The world under an opaque UI panel is left undrawn; under a see-through one,
// or a textured one, it still shows, and beside them it is as without them.
TEST_F(GlRendererTest, AnOpaqueUiPanelHidesTheWorldOnlyWhereItIsDrawn) {
    Demo::Build3D(scene);
    const Vec2 uvs[4] = {Vec2(0, 1), Vec2(0, 0), Vec2(1, 0), Vec2(1, 1)};
    auto box = [](float x0, float y0, float x1, float y1) {
        return std::array<Vec2, 4>{Vec2(x0, y0), Vec2(x0, y1), Vec2(x1, y1), Vec2(x1, y0)};
    };
    // Each reaches an edge of what is left of the view once the others are taken off.
    const auto seeThrough = box(0.0f, 20.0f, 18.4f, kHeight), textured = box(0.0f, 20.0f, kWidth, 42.0f),
               panel = box(0.0f, 0.0f, kWidth, 31.6f);
    const Engine::Vec4 slate(0.2f, 0.3f, 0.4f, 1.0f);
    Engine::OverlayBatch batch;
    batch.AddQuad(seeThrough.data(), uvs, Engine::Vec4(0.2f, 0.3f, 0.4f, 0.5f), nullptr, {});
    const auto clear = std::make_shared<Engine::Texture>(Image::Filled(2, 2, 255, 255, 255, 0));
    batch.AddQuad(textured.data(), uvs, Engine::Vec4(1.0f), clear, {});
    batch.AddQuad(panel.data(), uvs, slate, nullptr, {});
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale < 1.0f ? "at half scale" : "antialiased");
        Engine::Screen::SetRenderScale(scale);
        Draw();
        const Image world = Draw();
        const Image ui = Draw(&batch);
        int panelWrong = 0, hidden = 0, changedBeside = 0;
        for (int row = 0; row < kHeight; ++row) {
            const int y = kHeight - 1 - row;  // from the bottom, as the quads are placed
            for (int x = 0; x < kWidth; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const int w = Channel(world, x, row, c), u = Channel(ui, x, row, c);
                    const int slateChannel = static_cast<int>(std::lround(255.0f * slate[c]));
                    if (y < 31) {
                        panelWrong += std::abs(slateChannel - u) > 1 ? 1 : 0;
                    } else if (y > 31 && x < 18) {
                        hidden += std::abs((w + slateChannel) / 2 - u) > 2 ? 1 : 0;
                    } else if (y > 31 && x > 19) {
                        changedBeside += w != u ? 1 : 0;
                    }
                }
            }
        }
        EXPECT_EQ(0, panelWrong) << "channels under the opaque panel not its colour";
        EXPECT_EQ(0, hidden) << "channels under the see-through panel not the world blended with it";
        EXPECT_EQ(0, changedBeside) << "channels beside the panels not the world's";
    }
    Engine::Screen::SetRenderScale(1.0f);
}

// Antialiasing goes through an offscreen target from the second frame on: the
// first frame is drawn straight into the window, sooner. A slanted edge shows
// which: blended pixels along it only when the samples were there.
TEST_F(GlRendererTest, EdgesAreAntialiasedFromTheSecondFrame) {
    AddCamera(Vec2(0.0f), Vec2(1.0f));
    AddSlab();
    EXPECT_EQ(0, BlendedGreen(Draw(), kHeight)) << "the first frame, straight into the window";
    EXPECT_GT(BlendedGreen(Draw(), kHeight), 10) << "the second frame, through the multisampled target";
}

// Below full resolution the 3D view comes from a smaller target, stretched over
// the window (so its edges blend, from the third frame: the first two are drawn
// straight, as at full resolution), while the UI is drawn at full resolution
// over it (its edges stay hard).
TEST_F(GlRendererTest, AScaledDownViewIsStretchedOverTheWindowUnderASharpUi) {
    AddCamera(Vec2(0.0f), Vec2(1.0f));
    AddSlab();
    Engine::OverlayBatch batch;
    const Vec2 uvs[4] = {Vec2(0, 1), Vec2(0, 0), Vec2(1, 0), Vec2(1, 1)};
    const Vec2 strip[4] = {Vec2(0, 0), Vec2(0, 20), Vec2(kWidth, 20), Vec2(kWidth, 0)};
    batch.AddQuad(strip, uvs, Engine::Vec4(1.0f), nullptr, {});
    Engine::Screen::SetRenderScale(0.5f);
    EXPECT_EQ(0, BlendedGreen(Draw(&batch), kHeight - 20)) << "the first frame, straight into the window";
    Draw(&batch);
    const Image img = Draw(&batch);
    int hardUi = 0;
    for (int y = kHeight - 20; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x)
            hardUi += Channel(img, x, y, 0) == 255 && Channel(img, x, y, 1) == 255;
    }
    EXPECT_GT(BlendedGreen(img, kHeight - 20), 10) << "the slab's edges, stretched from half the resolution";
    EXPECT_EQ(kWidth * 20, hardUi) << "the UI strip, every pixel its own white";
    EXPECT_EQ(255, Channel(img, kWidth / 2, kHeight / 2 - 10, 1)) << "the slab where it was";
}

// A white image with soft alpha goes up as one channel, and so does an image
// kept as coverage only; an image that differs in one texel far from the drawn
// part goes up in full colour. Drawn over the same background, all give the
// same pixels, also through the smaller mip levels.
TEST_F(GlRendererTest, WhiteImageWithAlphaDrawsAsInFullColour) {
    AddCamera(Vec2(0.0f), Vec2(1.0f));
    enum Kind { kWhiteRgba, kMarkedRgba, kCoverage };
    auto gradient = [](Kind kind) {
        auto alphaAt = [](int x, int y) { return static_cast<uint8_t>((x + 2 * y) % 256); };
        if (kind == kCoverage) {
            std::vector<uint8_t> alpha;
            for (int y = 0; y < 512; ++y) {
                for (int x = 0; x < 512; ++x)
                    alpha.push_back(alphaAt(x, y));
            }
            return std::make_shared<Engine::Texture>(Image::Coverage(512, 512, std::move(alpha)), true, true);
        }
        Image img = Image::Filled(512, 512, 255, 255, 255, 0);
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x)
                img.Pixel(x, y)[3] = alphaAt(x, y);
        }
        if (kind == kMarkedRgba) img.Pixel(511, 511)[0] = 254;
        return std::make_shared<Engine::Texture>(std::move(img), true, true);
    };
    Image drawn[3];
    for (Kind kind : {kWhiteRgba, kMarkedRgba, kCoverage}) {
        Engine::OverlayBatch batch;
        const Vec2 uvs[4] = {Vec2(0, 0.9f), Vec2(0, 0), Vec2(0.9f, 0), Vec2(0.9f, 0.9f)};
        // Full size at the bottom, a quarter size (a smaller mip level) at the top.
        const Vec2 big[4] = {Vec2(0, 0), Vec2(0, 48), Vec2(64, 48), Vec2(64, 0)};
        const Vec2 small[4] = {Vec2(0, 48), Vec2(0, 60), Vec2(16, 60), Vec2(16, 48)};
        auto texture = gradient(kind);
        batch.AddQuad(big, uvs, Engine::Vec4(1.0f, 0.5f, 1.0f, 1.0f), texture, {});
        batch.AddQuad(small, uvs, Engine::Vec4(1.0f), texture, {});
        drawn[kind] = Draw(&batch);
    }
    for (Kind kind : {kWhiteRgba, kCoverage}) {
        Engine::ImageDifference d = Engine::CompareImages(drawn[kind], drawn[kMarkedRgba], 1);
        ASSERT_TRUE(d.sameSize);
        EXPECT_EQ(0u, d.pixelsOver) << "kind " << kind;
    }
    // And the alpha did blend: the quads are neither background nor flat white.
    EXPECT_NE(Channel(drawn[0], 10, 80, 1), Channel(drawn[0], 40, 80, 1));
}

// An idle screen is not drawn again: a frame that would give the last drawn
// picture draws nothing (the window keeps showing it), and any change to what
// the picture is made of, or a lost window, draws it again.
TEST_F(GlRendererTest, AFrameThatWouldDrawTheSamePictureIsLeftUndrawn) {
    Engine::GlRenderer& renderer = host->GetRenderer();
    renderer.skipUnchanged = true;
    Engine::Camera& camera = AddCamera(Vec2(0.0f), Vec2(1.0f));
    AddSlab();
    Engine::SceneObject& slab = *scene.FindObject("slab");
    Engine::OverlayBatch batch;
    const Vec2 uvs[4] = {Vec2(0, 1), Vec2(0, 0), Vec2(1, 0), Vec2(1, 1)};
    const Vec2 strip[4] = {Vec2(0, 0), Vec2(0, 20), Vec2(kWidth, 20), Vec2(kWidth, 0)};
    auto overlay = [&](Engine::Vec4 colour) {
        batch.Clear();
        batch.AddQuad(strip, uvs, colour, nullptr, {});
    };
    overlay(Engine::Vec4(1.0f));
    auto unchanged = [&] {
        renderer.Render(scene, &batch);
        return renderer.LastFrame().unchanged;
    };
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(unchanged()) << "frame " << frame << ": the first frames are always drawn";
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(0, renderer.LastFrame().drawCalls);

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a mesh moved", [&] { slab.GetTransform().SetPosition(Engine::Vec3(1, 0, 10)); }},
        {"a mesh's colour",
         [&] {
             slab.GetComponent<Engine::MeshRenderer>()->material.colour = {1, 0, 0, 1};
         }},
        {"the camera turned",
         [&] { camera.GetTransform().SetRotation(Engine::AngleAxis(3.0f, Engine::Axis::Up)); }},
        {"the background",
         [&] {
             camera.background = {0.3f, 0.4f, 0.6f, 1.0f};
         }},
        {"the overlay", [&] { overlay(Engine::Vec4(0.5f, 1.0f, 1.0f, 1.0f)); }},
        {"the render scale", [] { Engine::Screen::SetRenderScale(0.5f); }},
        {"reduced shadows", [] { Engine::Screen::SetReducedShadows(true); }},
        {"a lost window", [&] { renderer.Invalidate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_FALSE(unchanged()) << "drawn again";
        EXPECT_GT(renderer.LastFrame().drawCalls, 0);
        EXPECT_TRUE(unchanged()) << "and then left alone";
    }
    // A frame drawn without comparing is what the window shows, whatever was compared before it.
    renderer.skipUnchanged = false;
    slab.GetTransform().SetPosition(Engine::Vec3(3, 0, 10));
    Draw(&batch);
    renderer.skipUnchanged = true;
    slab.GetTransform().SetPosition(Engine::Vec3(1, 0, 10));
    EXPECT_FALSE(unchanged()) << "the slab moved back from where the uncompared frame drew it";
    // What was drawn last is what the window shows: the last change is in it.
    renderer.Invalidate();
    const Image img = Draw(&batch);
    EXPECT_EQ(128, Channel(img, kWidth / 2, kHeight - 10, 0)) << "the overlay's last colour";
}

// Reduced shadows come from a map of half the side, read with one tap: the
// same shadows, with coarser edges.
TEST_F(GlRendererTest, ReducedShadowsFallWhereTheFullOnesDo) {
    Demo::Build3D(scene);
    Engine::GlRenderer& renderer = host->GetRenderer();
    Engine::Screen::SetRenderScale(0.5f);  // as the low quality draws them
    auto drawn = [&](bool shadows, bool reduced) {
        renderer.shadows = shadows;
        Engine::Screen::SetReducedShadows(reduced);
        Draw();
        return Draw();
    };
    const Image unshadowed = drawn(false, false), full = drawn(true, false), reduced = drawn(true, true);
    int inFull = 0, inReduced = 0, inBoth = 0, differ = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int g = Channel(unshadowed, x, y, 1);
            const bool f = g - Channel(full, x, y, 1) > 8, r = g - Channel(reduced, x, y, 1) > 8;
            inFull += f ? 1 : 0;
            inReduced += r ? 1 : 0;
            inBoth += f && r ? 1 : 0;
            differ += Channel(full, x, y, 1) != Channel(reduced, x, y, 1) ? 1 : 0;
        }
    }
    EXPECT_GT(inFull, 100) << "the scene's shadows, darker pixels";
    EXPECT_GT(differ, 0) << "reduced shadows are drawn otherwise";
    EXPECT_GE(inBoth * 10, inFull * 9)
        << "of " << inFull << " shadowed pixels, " << inBoth << " in reduced ones";
    EXPECT_GE(inBoth * 10, inReduced * 9)
        << "of " << inReduced << " pixels shadowed when reduced, " << inBoth << " in full ones";
}

// A frame that changes part of the picture draws only that part, and gives the
// picture a whole frame would: a wheel turning (its shadow with it), a block
// moving, one high over the ground (its shadow away from it), a colour,
// particles and the UI, antialiased or on a smaller target of any size,
// into a window that keeps its picture or one that does not.
TEST_F(GlRendererTest, AFrameThatChangesAPartDrawsThePictureAWholeFrameWould) {
    Engine::GlRenderer& renderer = host->GetRenderer();
    renderer.skipUnchanged = true;
    Demo::Build3D(scene);  // its burst of particles lives through the test
    Engine::Transform& wheel = scene.FindObject("wheel")->GetTransform();
    Engine::SceneObject& block = *scene.FindObject("block");
    // High over the ground, its shadow falls away from it.
    Engine::Transform& floating =
        Demo::AddMesh(scene, "floating", Engine::MeshKind::BevelledBox, Engine::Vec3(1.0f),
                      Engine::Vec3(1.0f, 3.0f, 6.0f), Engine::Rgba{0.9f, 0.9f, 0.9f, 1.0f})
            .GetTransform();
    // Flat and unlit, it changes up to the edges of its box: a smaller target's
    // stretch must reach past them.
    Engine::MeshRenderer& square =
        *Demo::AddMesh(scene, "square", Engine::MeshKind::Quad, Engine::Vec3(1.3f, 0.9f, 1.0f),
                       Engine::Vec3(-0.7f, 2.6f, 5.0f), Engine::Rgba{1.0f, 1.0f, 0.0f, 1.0f})
             .GetComponent<Engine::MeshRenderer>();
    square.material.lit = false;
    Engine::OverlayBatch batch;
    const Vec2 uvs[4] = {Vec2(0, 1), Vec2(0, 0), Vec2(1, 0), Vec2(1, 1)};
    auto overlay = [&](float x, Engine::Vec4 colour) {
        batch.Clear();
        // An opaque panel over part of what changes: that part need not be drawn.
        const Vec2 panel[4] = {Vec2(0, 0), Vec2(0, 44.6f), Vec2(64, 44.6f), Vec2(64, 0)};
        batch.AddQuad(panel, uvs, Engine::Vec4(0.2f, 0.3f, 0.4f, 1.0f), nullptr, {});
        const Vec2 left[4] = {Vec2(0, 0), Vec2(0, 12), Vec2(10, 12), Vec2(10, 0)};
        const Vec2 moving[4] = {Vec2(x, 60), Vec2(x, 70), Vec2(x + 8, 70), Vec2(x + 8, 60)};
        batch.AddQuad(left, uvs, Engine::Vec4(1.0f), nullptr, {});
        batch.AddQuad(moving, uvs, colour, nullptr, {});
    };
    overlay(20.0f, Engine::Vec4(1.0f));

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    float n = 0.0f;  // each round changes things differently
    const Case cases[] = {
        {"a wheel turned",
         [&] {
             wheel.SetLocalRotation(Engine::AngleAxis(17.0f * n, Engine::Axis::Right) *
                                    Engine::AngleAxis(30.0f, Engine::Axis::Up));
         }},
        {"a block moved",
         [&] { block.GetTransform().SetPosition(Engine::Vec3(-3.0f + 0.1f * n, 0.9f, 2.4f)); }},
        {"a floating block moved", [&] { floating.SetPosition(Engine::Vec3(1.0f + 0.4f * n, 3.0f, 6.0f)); }},
        {"a block's colour",
         [&] {
             block.GetComponent<Engine::MeshRenderer>()->material.colour = {0.1f, 0.2f * n, 0.2f, 1};
         }},
        {"a flat square's colour",
         [&] {
             square.material.colour = {0.1f, 0.2f * n, 0.9f, 1.0f};
         }},
        {"the UI", [&] { overlay(20.0f + 3.5f * n, Engine::Vec4(0.2f, 0.4f, 1.0f, 0.7f)); }},
        {"particles", [&] { Frames(1); }},
    };
    const int64_t screen = int64_t(kWidth) * kHeight;
    struct Quality {
        float scale;
        bool reducedShadows;
        const char* at;
    };
    for (bool keeps : {true, false}) {
        for (const Quality& q :
             {Quality{1.0f, false, ", antialiased"}, Quality{0.5f, false, ", at half scale"},
              Quality{0.5f, true, ", at half scale with reduced shadows"},
              Quality{0.75f, false, ", at three quarters"},
              Quality{0.7f, false, ", at a scale of no simple fraction"}}) {
            SCOPED_TRACE(std::string(keeps ? "a window that keeps its picture" : "a window that does not") +
                         q.at);
            renderer.keepsPicture = keeps;
            Engine::Screen::SetRenderScale(q.scale);
            Engine::Screen::SetReducedShadows(q.reducedShadows);
            renderer.Invalidate();
            for (int frame = 0; frame < 5; ++frame)
                Draw(&batch);
            n += 1.0f;
            for (const Case& c : cases) {
                SCOPED_TRACE(c.name);
                c.change();
                const Image part = Draw(&batch);
                EXPECT_GT(renderer.LastFrame().redrawnPixels, 0);
                EXPECT_LT(renderer.LastFrame().redrawnPixels, screen / 2) << "only a part is drawn again";
                renderer.Invalidate();
                const Image whole = Draw(&batch);
                ASSERT_EQ(screen, renderer.LastFrame().redrawnPixels);
                int differ = 0;
                for (size_t i = 0; i < whole.rgba.size(); ++i)
                    differ += whole.rgba[i] != part.rgba[i] ? 1 : 0;
                EXPECT_EQ(0, differ) << "channels differ from the whole frame's";
            }
        }
    }
}

}  // namespace
}  // namespace Fennel::Test
