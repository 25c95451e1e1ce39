#pragma once
// The OpenGL ES 3.0 drawing behind GlRenderer: its GPU copies, programs,
// targets and passes. It reads its settings from the GlRenderer that owns it.
//
// Per camera: an optional shadow-map pass for the directional light, the opaque
// batches (one instanced draw each), debug lines, then the transparent batches
// without depth writes. Then the UI overlay over the whole screen with face
// culling off (its quads may be mirrored by negative scales).
//
// A later camera that clears only depth paints over everything before it; where
// it shows a screen-aligned opaque quad from one side of a camera's viewport to
// the other (the backdrop of a 3D interface), that camera leaves the whole pixel
// rows (or columns) under it out. The picture is the same, with less to shade.
// So does every camera under an opaque, untextured UI quad (a panel).
//
// A frame drawn from the same cameras, batches and light as the last one drawn,
// where only instances, dynamic geometry or UI vertices changed, draws only the
// pixels they can change (detail/Damage.h): those under their old and new
// places, and, for a shadow caster, the shadow-map texels under it and the
// pixels whose shadow those texels can change. The rest stays as drawn.

#include "engine/render/Image.h"
#include "engine/render/OverlayBatch.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/Damage.h"
#include "engine/render/detail/GlObjects.h"
#include "engine/scene/KeptComponents.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Engine {

class DirectionalLight;
class GlRenderer;
class Mesh;
class Texture;

class GlBackend final : public Renderer {
public:
    // Draws with the settings of `owner` as they are at each frame.
    explicit GlBackend(const GlRenderer& owner);
    ~GlBackend() override;

    void Render(Scene& scene, const OverlayBatch* overlay) override;
    void SetMultisamples(int samples) { samples_ = samples; }
    void Invalidate() { drawn_ = 0; }

    // The pixels of the frame just drawn (before it is presented), top row first.
    Image ReadPixels() const;
    // Waits until the GPU has carried out everything drawn so far (benchmarks).
    void Finish() const;

private:
    struct GpuMesh {
        Gl::VertexArray vao;
        Gl::Buffer vertices, indices;
        GLsizei indexCount = 0;
        uint32_t version = 0;
        uint64_t lastUsed = 0;
    };
    struct GpuTexture {
        Gl::TextureName name;
        uint32_t version = 0;
        uint64_t lastUsed = 0;
    };
    struct LightSetup {
        Vec3 toLight;
        Vec3 colour;
        Vec3 sky, ground;
        bool shadows;
        float shadowStrength;
        float shadowDistance;
    };

    GpuMesh& MeshFor(const Mesh& mesh);
    GLuint TextureFor(const Texture* texture);
    LightSetup Light(Scene& scene);
    bool ClearScreen(const std::vector<Camera*>& cameras);
    // What a frame draws again of the last picture drawn.
    enum class Redraw { Nothing, Part, Whole };
    Redraw PlanRedraw(const LightSetup& light, const OverlayBatch* overlay, bool intoWindow);
    uint64_t LayoutOf(const LightSetup& light, const OverlayBatch* overlay) const;
    PixelBox ChangedPixels(const LightSetup& light, int shadowCameras, const OverlayBatch* overlay,
                           PixelBox& texels, bool& whole);
    void CoversOver(size_t camera);
    bool AddChanged(size_t camera, const LightSetup& light, int shadowCameras, PixelBox& pixels,
                    PixelBox& texels) const;
    static PixelBox ShadowedPixels(const RenderQueue& q, const ShadowColumn& column,
                                   const Mat4& lightViewProjection, const Mat4& viewProjection,
                                   const PixelBox& view, const std::vector<PixelBox>& covers);
    PixelBox ChangedUi(const OverlayBatch& overlay) const;
    void KeepDrawn(const OverlayBatch* overlay);
    static bool WithShadows(const LightSetup& light, const RenderQueue& queue);
    int ShadowCameras(const LightSetup& light) const;
    Mat4 LightViewProjection(const Camera& camera, const LightSetup& light) const;
    static void AddCovers(const Camera& camera, const RenderQueue& queue, std::vector<PixelBox>& covers);
    static PixelBox Trimmed(PixelBox box, const std::vector<PixelBox>& covers);
    void FindUiCovers(const OverlayBatch* overlay);
    struct CameraShadow {
        bool on = false;
        Mat4 lightViewProjection{1.0f};
    };
    CameraShadow ShadowFor(size_t i, const Camera& camera, const LightSetup& light);
    void DrawCamera(const Camera& camera, const LightSetup& light, const CameraShadow& shadow, bool cleared);
    // False when the map was left as it was drawn.
    bool ShadowPass(const Camera& camera, const LightSetup& light, Mat4& lightViewProjection);
    void MakeWorldPrograms();
    // Texels a side of this frame's shadow map (Screen::ReducedShadows halves it).
    int ShadowMapSize() const;
    // The lit meshes' program for this frame's shadows.
    const Gl::Program& LitProgram();
    void DrawBatches(const std::vector<DrawBatch>& batches, bool transparent);
    void DrawMeshBatch(const DrawBatch& b);
    void DrawDebugLines(const Mat4& viewProjection);
    void DrawOverlay(const OverlayBatch& overlay);
    void SetBlend(BlendMode mode);
    void SetCulling(bool doubleSided);
    void EvictUnused();

    Gl::Program meshProgram_, unlitProgram_, shadowProgram_, dynamicProgram_, overlayProgram_;
    Gl::Program oneTapProgram_;  // the lit meshes' with reduced shadows
    Gl::Buffer instanceBuffer_, dynamicVertices_, dynamicIndices_, overlayVertices_, overlayIndices_;
    Gl::VertexArray dynamicVao_, overlayVao_;
    Gl::TextureName shadowMap_;
    Gl::Framebuffer shadowFramebuffer_;
    // The first two frames go straight into the window, unless a picture may be
    // of them: a target of the renderer's own needs shaders the driver makes
    // anew in each run (65-100 ms), which would hold the first picture back.
    bool FirstFrameStraight() const;
    // The multisampled target, made at the second frame and remade on resize.
    bool UseMultisampleTarget();
    void Resolve();
    int samples_ = 0;
    bool multisampleFailed_ = false;
    bool resolveChecked_ = false;  // the first resolve into the window was checked
    GLuint target_ = 0;            // the framebuffer this frame draws into
    Gl::Framebuffer multisampleFramebuffer_;
    Gl::Renderbuffer multisampleColour_, multisampleDepth_;
    int multisampleWidth_ = 0, multisampleHeight_ = 0;
    // Below full resolution (Screen::RenderScale) the 3D view is drawn into a
    // target of its own, then stretched over the window under the UI, which is
    // always drawn at full resolution. Without antialiasing: a scaled-down view
    // is the cheap setting.
    bool UseScaledTarget();
    void Upscale();
    PixelBox StretchedPart(const PixelBox& changed) const;
    // A viewport or scissor box in screen pixels, on the target being drawn.
    void Viewport(int x, int y, int w, int h) const;
    void Scissor(int x, int y, int w, int h) const;
    Vec2 scale_{1.0f};  // target pixels per screen pixel this frame
    bool scaledFailed_ = false;
    Gl::Framebuffer scaledFramebuffer_;
    Gl::TextureName scaledColour_;
    Gl::Renderbuffer scaledDepth_;
    // Made with the first smaller target: a window drawn whole never needs it.
    Gl::Program stretchProgram_;
    Gl::VertexArray stretchVao_;
    int scaledWidth_ = 0, scaledHeight_ = 0;
    int shadowMapAllocated_ = 0;

    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    GLuint white_ = 0;
    const GlRenderer& settings_;
    std::vector<RenderQueue> queues_;     // each camera's, all filled before any is drawn
    const RenderQueue* queue_ = nullptr;  // the one being drawn
    std::vector<PixelBox> covers_;        // what later cameras and the UI paint over the one being drawn
    std::vector<PixelBox> uiCovers_;      // the whole pixels under this frame's opaque UI quads
    uint64_t frame_ = 0;
    std::vector<Camera*> cameras_;  // this frame's, kept for their storage
    KeptComponents<DirectionalLight> lights_;
    uint64_t drawn_ = 0;  // the layout of the last frame drawn; 0: draw the next whole
    // What the last frame drawn was drawn from besides its layout.
    struct DrawnCamera {
        std::vector<MeshInstance> instances;
        std::vector<DynamicVertex> vertices;
        std::vector<uint32_t> indices;
    };
    std::vector<DrawnCamera> drawnCameras_;
    std::vector<OverlayVertex> drawnUi_;
    std::optional<PixelBox> clip_;        // the screen pixels this frame draws; none: all
    std::optional<PixelBox> shadowClip_;  // the shadow-map texels it draws; none: all
};

}  // namespace Engine
