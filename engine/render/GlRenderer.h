#pragma once
// The OpenGL ES 3.0 renderer. Needs a current GL context for its whole life
// (engine/platform's Window makes one). Meshes and textures are copied to the
// GPU on first use and dropped when unused for a while.
//
// Per camera: an optional shadow-map pass for the directional light, the opaque
// batches (one instanced draw each), debug lines, then the transparent batches
// without depth writes. Then the UI overlay over the whole screen with face
// culling off (its quads may be mirrored by negative scales).

#include "engine/render/GlObjects.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <unordered_map>

namespace Engine {

class DirectionalLight;
class Mesh;
class Texture;

class GlRenderer final : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;

    void Render(Scene& scene, const OverlayBatch* overlay) override;

    bool shadows = true;       // the light's own flag must be on too
    int shadowMapSize = 1024;  // texels per side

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
    LightSetup Light(Scene& scene) const;
    void DrawCamera(const Camera& camera, const LightSetup& light);
    void ShadowPass(const Camera& camera, const LightSetup& light, Mat4& lightViewProjection);
    void DrawBatches(const std::vector<DrawBatch>& batches, bool transparent);
    void DrawMeshBatch(const DrawBatch& b);
    void DrawDebugLines(const Mat4& viewProjection);
    void DrawOverlay(const OverlayBatch& overlay);
    void SetBlend(BlendMode mode);
    void SetCulling(bool doubleSided);
    void EvictUnused();

    Gl::Program meshProgram_, shadowProgram_, dynamicProgram_, overlayProgram_;
    Gl::Buffer instanceBuffer_, dynamicVertices_, dynamicIndices_, overlayVertices_, overlayIndices_;
    Gl::VertexArray dynamicVao_, overlayVao_;
    Gl::TextureName shadowMap_;
    Gl::Framebuffer shadowFramebuffer_;
    int shadowMapAllocated_ = 0;

    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    GLuint white_ = 0;
    RenderQueue queue_;
    uint64_t frame_ = 0;
};

}  // namespace Engine
