#include "engine/render/detail/GlBackend.h"

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/OverlayBatch.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/Fingerprint.h"
#include "engine/render/detail/GlShaders.h"
#include "engine/scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
namespace {

constexpr uint64_t kEvictAfterFrames = 300;     // GPU copies unused this long are freed
constexpr size_t kOneChannelFrom = 256 * 1024;  // bytes of RGBA

GLint U(const Gl::Program& p, const char* name) {
    return glGetUniformLocation(p.Id(), name);
}

void SetMat4(const Gl::Program& p, const char* name, const Mat4& m) {
    glUniformMatrix4fv(U(p, name), 1, GL_FALSE, glm::value_ptr(m));
}

void SetVec3(const Gl::Program& p, const char* name, Vec3 v) {
    glUniform3f(U(p, name), v.x, v.y, v.z);
}

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

template <class T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

PixelBox ScreenBox() {
    return {0, 0, Screen::Width(), Screen::Height()};
}

Vec3 Rgb(const Rgba& c, float scale = 1.0f) {
    return Vec3(c.r, c.g, c.b) * scale;
}

// WebGL 2 has no texture swizzle: in the browser every image goes up whole.
#ifdef __EMSCRIPTEN__
constexpr bool kCanSwizzle = false;
#else
constexpr bool kCanSwizzle = true;
#endif

// Small ones stay as they are: not worth a shader variant of their own.
bool WhiteWithAlpha(const Image& img) {
    if (img.channels == 1) return true;
    if (img.rgba.size() < kOneChannelFrom) return false;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        if ((img.rgba[i] & img.rgba[i + 1] & img.rgba[i + 2]) != 255) return false;
    }
    return true;
}

// A renderbuffer of w x h (samples 0: one sample).
Gl::Renderbuffer Storage(GLsizei samples, GLenum format, int w, int h) {
    Gl::Renderbuffer buffer = Gl::MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, buffer.Id());
    if (samples > 0) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return buffer;
}

// A framebuffer of `colour` (a renderbuffer, or a texture when `texture`) and a depth buffer.
bool MakeFramebuffer(GLuint colour, bool texture, const Gl::Renderbuffer& depth,
                     Gl::Framebuffer& framebuffer) {
    framebuffer = Gl::MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
    if (texture) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    } else {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.Id());
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete && glGetError() == GL_NO_ERROR;
}

// A framebuffer drawing into a colour and a depth renderbuffer of w x h
// (samples 0: one sample). False when the driver cannot complete it.
bool MakeTarget(GLsizei samples, GLenum colourFormat, int w, int h, Gl::Renderbuffer& colour,
                Gl::Renderbuffer& depth, Gl::Framebuffer& framebuffer) {
    colour = Storage(samples, colourFormat, w, h);
    depth = Storage(samples, GL_DEPTH_COMPONENT24, w, h);
    return MakeFramebuffer(colour.Id(), false, depth, framebuffer);
}

// A target whose colour is a texture, to be filtered from.
bool MakeTextureTarget(int w, int h, Gl::TextureName& colour, Gl::Renderbuffer& depth,
                       Gl::Framebuffer& framebuffer) {
    colour = Gl::MakeTexture();
    glBindTexture(GL_TEXTURE_2D, colour.Id());
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    depth = Storage(0, GL_DEPTH_COMPONENT24, w, h);
    return MakeFramebuffer(colour.Id(), true, depth, framebuffer);
}

// `alpha` is scratch room for the one-channel copy.
void UploadLevel(GLint level, const Image& img, bool alphaOnly, std::vector<uint8_t>& alpha) {
    if (!kCanSwizzle && img.channels == 1) {
        // Alpha over white, spelled out where no swizzle can say it.
        alpha.resize(img.rgba.size() * 4);
        for (size_t i = 0; i < img.rgba.size(); ++i) {
            alpha[i * 4] = alpha[i * 4 + 1] = alpha[i * 4 + 2] = 255;
            alpha[i * 4 + 3] = img.rgba[i];
        }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     alpha.data());
        return;
    }
    if (!alphaOnly || img.channels == 1) {
        const bool one = img.channels == 1;
        glTexImage2D(GL_TEXTURE_2D, level, one ? GL_R8 : GL_RGBA8, img.width, img.height, 0,
                     one ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        return;
    }
    alpha.resize(img.rgba.size() / 4);
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = img.rgba[i * 4 + 3];
    glTexImage2D(GL_TEXTURE_2D, level, GL_R8, img.width, img.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 alpha.data());
}

float Cross(Vec2 a, Vec2 b, Vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The window rectangle of a flat quad seen square-on (two triangles over four
// corners with two distinct x and two distinct y), wholly between the near and
// far planes and not culled; false for anything else.
bool ScreenRectangle(const Mat4& mvp, Vec4 viewport, const Mesh& mesh, bool doubleSided, Vec2& min,
                     Vec2& max) {
    const auto& vertices = mesh.Vertices();
    const auto& indices = mesh.Indices();
    if (vertices.size() != 4 || indices.size() != 6) return false;
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) {
        Vec4 clip = mvp * Vec4(vertices[i].position, 1.0f);
        if (clip.w <= 0.0f || std::abs(clip.z) > clip.w * 0.999f) return false;
        p[i] = Vec2(viewport.x + (clip.x / clip.w * 0.5f + 0.5f) * viewport.z,
                    viewport.y + (clip.y / clip.w * 0.5f + 0.5f) * viewport.w);
    }
    min = glm::min(glm::min(p[0], p[1]), glm::min(p[2], p[3]));
    max = glm::max(glm::max(p[0], p[1]), glm::max(p[2], p[3]));
    constexpr float kSlack = 1e-3f;  // pixels
    for (const Vec2& c : p) {
        bool cornerX = std::abs(c.x - min.x) < kSlack || std::abs(c.x - max.x) < kSlack;
        bool cornerY = std::abs(c.y - min.y) < kSlack || std::abs(c.y - max.y) < kSlack;
        if (!cornerX || !cornerY) return false;
    }
    // Both triangles face the same way and together fill the rectangle. Front
    // faces wind clockwise on the screen; with culling the other side is not drawn.
    float a = Cross(p[indices[0]], p[indices[1]], p[indices[2]]);
    float b = Cross(p[indices[3]], p[indices[4]], p[indices[5]]);
    float area = (max.x - min.x) * (max.y - min.y);
    if (a * b <= 0.0f || std::abs(std::abs(a + b) * 0.5f - area) > area * 1e-3f) return false;
    return doubleSided || a < 0.0f;
}

void FloatAttribute(GLuint index, GLint size, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

// The lit meshes' fragment shader with ONE_TAP defined, after its #version line.
std::string OneTapMeshFragment() {
    const std::string_view whole = Gl::Shaders::kMeshFragment;
    const size_t body = whole.find('\n') + 1;
    return std::string(whole.substr(0, body)) + "#define ONE_TAP\n" + std::string(whole.substr(body));
}

}  // namespace

GlBackend::GlBackend(const GlRenderer& owner) : settings_(owner) {
    overlayProgram_ = Gl::MakeProgram("overlay", Gl::Shaders::kOverlayVertex, Gl::Shaders::kOverlayFragment);
    instanceBuffer_ = Gl::MakeBuffer();
    dynamicVertices_ = Gl::MakeBuffer();
    dynamicIndices_ = Gl::MakeBuffer();
    overlayVertices_ = Gl::MakeBuffer();
    overlayIndices_ = Gl::MakeBuffer();

    dynamicVao_ = Gl::MakeVertexArray();
    glBindVertexArray(dynamicVao_.Id());
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVertices_.Id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIndices_.Id());
    FloatAttribute(0, 3, sizeof(DynamicVertex), offsetof(DynamicVertex, position));
    FloatAttribute(1, 2, sizeof(DynamicVertex), offsetof(DynamicVertex, uv));
    FloatAttribute(2, 4, sizeof(DynamicVertex), offsetof(DynamicVertex, colour));

    overlayVao_ = Gl::MakeVertexArray();
    glBindVertexArray(overlayVao_.Id());
    glBindBuffer(GL_ARRAY_BUFFER, overlayVertices_.Id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIndices_.Id());
    FloatAttribute(0, 2, sizeof(OverlayVertex), offsetof(OverlayVertex, position));
    FloatAttribute(1, 2, sizeof(OverlayVertex), offsetof(OverlayVertex, uv));
    FloatAttribute(2, 4, sizeof(OverlayVertex), offsetof(OverlayVertex, colour));
    glBindVertexArray(0);

    shadowMap_ = Gl::MakeTexture();
    shadowFramebuffer_ = Gl::MakeFramebuffer();
    glFrontFace(GL_CW);  // front faces wind clockwise seen from outside
    glCullFace(GL_BACK);
    Gl::Check("GlRenderer setup");
}

GlBackend::~GlBackend() = default;

GlBackend::GpuMesh& GlBackend::MeshFor(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.Id()];
    g.lastUsed = frame_;
    if (g.vao && g.version == mesh.Version()) return g;
    if (!g.vao) {
        g.vao = Gl::MakeVertexArray();
        g.vertices = Gl::MakeBuffer();
        g.indices = Gl::MakeBuffer();
        glBindVertexArray(g.vao.Id());
        glBindBuffer(GL_ARRAY_BUFFER, g.vertices.Id());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.Id());
        FloatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
        FloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
        FloatAttribute(2, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));
        for (GLuint i = 3; i <= 7; ++i)
            glVertexAttribDivisor(i, 1);
    } else {
        glBindVertexArray(g.vao.Id());
        glBindBuffer(GL_ARRAY_BUFFER, g.vertices.Id());
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(MeshVertex)),
                 mesh.Vertices().data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(mesh.Indices().size());
    g.version = mesh.Version();
    return g;
}

GLuint GlBackend::TextureFor(const Texture* texture) {
    if (texture == nullptr) {
        if (white_ == 0) white_ = TextureFor(Texture::White().get());
        return white_;
    }
    GpuTexture& g = textures_[texture->Id()];
    g.lastUsed = frame_;
    if (g.name && g.version == texture->Version()) return g.name.Id();
    if (!g.name) g.name = Gl::MakeTexture();
    glBindTexture(GL_TEXTURE_2D, g.name.Id());
    const Image& img = texture->Pixels();
    // White images with alpha (the font atlas) go up as one channel: a quarter of
    // the driver's copy. Sampled, the swizzle gives the same colours.
    const bool alphaOnly = kCanSwizzle && WhiteWithAlpha(img);
    if (kCanSwizzle) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, alphaOnly ? GL_ONE : GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, alphaOnly ? GL_ONE : GL_GREEN);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, alphaOnly ? GL_ONE : GL_BLUE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, alphaOnly ? GL_RED : GL_ALPHA);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> alpha;
    UploadLevel(0, img, alphaOnly, alpha);
    GLint mag = texture->Smooth() ? GL_LINEAR : GL_NEAREST;
    GLint min = mag;
    if (texture->Mipmaps()) {
        // Made here rather than by glGenerateMipmap: the software renderer compiles
        // a shader for that on first use, a tenth of a second of every start-up.
        Image level = img.HalfSize();
        for (GLint i = 1;; ++i) {
            UploadLevel(i, level, alphaOnly, alpha);
            if (level.width == 1 && level.height == 1) break;
            level = level.HalfSize();
        }
        min = texture->Smooth() ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.version = texture->Version();
    return g.name.Id();
}

GlBackend::LightSetup GlBackend::Light(Scene& scene) {
    LightSetup s{SafeNormalize(Vec3(-0.45f, 0.8f, -0.4f)),
                 Vec3(0.8f, 0.78f, 0.74f),
                 Vec3(0.46f, 0.49f, 0.56f),
                 Vec3(0.32f, 0.3f, 0.28f),
                 true,
                 0.55f,
                 40.0f};
    for (DirectionalLight* l : lights_.In(scene)) {
        if (!l->IsActiveAndEnabled()) continue;
        s.toLight = -l->GetTransform().Forward();
        s.colour = Rgb(l->colour, l->intensity);
        s.sky = Rgb(l->skyAmbient);
        s.ground = Rgb(l->groundAmbient);
        s.shadows = l->shadows;
        s.shadowStrength = l->shadowStrength;
        s.shadowDistance = l->shadowDistance;
        break;
    }
    s.shadows = s.shadows && settings_.shadows;
    return s;
}

void GlBackend::Render(Scene& scene, const OverlayBatch* overlay) {
    ++frame_;
    if (frame_ == 2) MakeWorldPrograms();
    // Every program was made by now: the compiler's own tables may go
    // (Mesa's built-in functions, 6.5 MiB), and the pages they freed back to
    // the system. After the first pictures, which it would hold back by 3-4 ms.
    if (frame_ == 4) {
        glReleaseShaderCompiler();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
    stats_ = RenderStats{};
    DebugDraw::CollectFromScene(scene);
    Camera::AllInOrder(scene, cameras_);
    const std::vector<Camera*>& cameras = cameras_;
    LightSetup light = Light(scene);
    if (queues_.size() < cameras.size()) queues_.resize(cameras.size());
    for (size_t i = 0; i < cameras.size(); ++i)
        FillQueue(scene, *cameras[i], queues_[i]);
    const bool scaled = UseScaledTarget();
    target_ = scaled ? scaledFramebuffer_.Id() : UseMultisampleTarget() ? multisampleFramebuffer_.Id() : 0;
    clip_.reset();
    shadowClip_.reset();
    FindUiCovers(overlay);
    // A frame drawn without comparing leaves nothing to compare the next with.
    if (!settings_.skipUnchanged) drawn_ = 0;
    if (settings_.skipUnchanged && PlanRedraw(light, overlay, target_ == 0) == Redraw::Nothing) {
        stats_.unchanged = true;
        DebugDraw::Clear();
        return;
    }
    stats_.redrawnPixels = clip_ ? clip_->Area() : int64_t(Screen::Width()) * Screen::Height();
    // The first camera's shadow map comes before the target's clear, which then
    // stays in the target's own pass: a clear left pending across the shadow
    // pass is a pass of its own for the software renderer.
    CameraShadow first;
    if (!cameras.empty()) first = ShadowFor(0, *cameras[0], light);
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    bool cleared = ClearScreen(cameras);
    for (size_t i = 0; i < cameras.size(); ++i) {
        const CameraShadow shadow = i == 0 ? first : ShadowFor(i, *cameras[i], light);
        CoversOver(i);
        DrawCamera(*cameras[i], light, shadow, cleared && i == 0);
        ++stats_.cameras;
    }
    queue_ = nullptr;
    DebugDraw::Clear();
    if (scaled) Upscale();
    if (overlay != nullptr && !overlay->Empty()) DrawOverlay(*overlay);
    if (target_ != 0 && !scaled) Resolve();
    glBindVertexArray(0);
    EvictUnused();
    Gl::Check("GlRenderer::Render");
}

// Nothing when this frame would draw the last drawn picture; Part, with the
// boxes to draw in clip_ and shadowClip_, when it would change only some of it
// and the target being drawn into still holds the rest. Remembers this frame's
// values for the next.
GlBackend::Redraw GlBackend::PlanRedraw(const LightSetup& light, const OverlayBatch* overlay,
                                        bool intoWindow) {
    const uint64_t layout = LayoutOf(light, overlay);
    // A frame with debug lines (not in the layout) is always drawn whole, and so
    // are the first ones, which switch from drawing straight to the multisampled target.
    const bool comparable = DebugDraw::Segments().empty() && frame_ > 3 && drawn_ != 0 && layout == drawn_;
    Redraw redraw = Redraw::Whole;
    if (comparable) {
        const int shadowCameras = ShadowCameras(light);
        PixelBox texels;
        bool whole = false;
        const PixelBox pixels = ChangedPixels(light, shadowCameras, overlay, texels, whole);
        if (!whole && pixels.Empty() && texels.Empty()) {
            redraw = Redraw::Nothing;
        } else if (!whole && (!intoWindow || settings_.keepsPicture)) {
            redraw = Redraw::Part;
            clip_ = pixels;
            // With two shadow cameras the one map is drawn again for each.
            if (shadowCameras <= 1) shadowClip_ = texels;
        }
    }
    drawn_ = layout == 0 ? 1 : layout;
    KeepDrawn(overlay);
    return redraw;
}

// Everything a frame is drawn from but its instances, dynamic vertices and UI
// vertices: the same cameras, light, batches and screen, meshes and textures at
// the same versions.
uint64_t GlBackend::LayoutOf(const LightSetup& light, const OverlayBatch* overlay) const {
    static_assert(sizeof(MeshInstance) == 20 * sizeof(float) && sizeof(DynamicVertex) == 9 * sizeof(float) &&
                  sizeof(OverlayVertex) == 8 * sizeof(float));
    Fingerprint f;
    f.Add(static_cast<uint64_t>(Screen::Width()));
    f.Add(static_cast<uint64_t>(Screen::Height()));
    f.Add(Screen::RenderScale());
    f.Add(static_cast<uint64_t>(samples_));
    f.Add(static_cast<uint64_t>(target_));
    f.Add(static_cast<uint64_t>(settings_.shadows));
    f.Add(static_cast<uint64_t>(ShadowMapSize()));
    f.Add(static_cast<uint64_t>(Screen::ReducedShadows()));
    f.AddFloats(&light.toLight.x, 3);
    f.AddFloats(&light.colour.x, 3);
    f.AddFloats(&light.sky.x, 3);
    f.AddFloats(&light.ground.x, 3);
    f.Add(static_cast<uint64_t>(light.shadows));
    f.Add(light.shadowStrength);
    f.Add(light.shadowDistance);
    const auto addTexture = [&f](const Texture* t) {
        f.Add(t);
        f.Add(static_cast<uint64_t>(t ? t->Version() : 0));
    };
    for (size_t i = 0; i < cameras_.size(); ++i) {
        const Camera& c = *cameras_[i];
        const Mat4 viewProjection = c.ViewProjection();
        const Vec4 rect = c.PixelRect();
        const Vec3 position = c.GetTransform().Position(), forward = c.GetTransform().Forward();
        f.AddFloats(&viewProjection[0][0], 16);
        f.AddFloats(&position.x, 3);
        f.AddFloats(&forward.x, 3);
        f.AddFloats(&rect.x, 4);
        f.AddFloats(&c.background.r, 4);
        f.Add(static_cast<uint64_t>(c.clear));
        const RenderQueue& q = queues_[i];
        for (const auto* batches : {&q.Opaque(), &q.Transparent()}) {
            f.Add(static_cast<uint64_t>(batches->size()));
            for (const DrawBatch& b : *batches) {
                f.Add(static_cast<uint64_t>(b.state.kind) | static_cast<uint64_t>(b.state.lit) << 8 |
                      static_cast<uint64_t>(b.state.blend) << 16 |
                      static_cast<uint64_t>(b.state.doubleSided) << 24 |
                      static_cast<uint64_t>(b.castsShadow) << 32);
                addTexture(b.state.texture.get());
                f.Add(b.mesh);
                f.Add(static_cast<uint64_t>(b.mesh ? b.mesh->Version() : 0));
                f.Add(static_cast<uint64_t>(b.first) | static_cast<uint64_t>(b.count) << 32);
            }
        }
        f.Add(static_cast<uint64_t>(q.Instances().size()));
        f.Add(static_cast<uint64_t>(q.DynamicVertices().size()));
        f.Add(static_cast<uint64_t>(q.DynamicIndices().size()));
    }
    if (overlay != nullptr) {
        f.Add(static_cast<uint64_t>(overlay->Vertices().size()));
        f.AddArray(overlay->Indices());
        for (const OverlayCommand& c : overlay->Commands()) {
            addTexture(c.texture.get());
            f.Add(static_cast<uint64_t>(c.clip.enabled));
            f.AddFloats(&c.clip.min.x, 2);
            f.AddFloats(&c.clip.max.x, 2);
            f.Add(static_cast<uint64_t>(c.firstIndex) | static_cast<uint64_t>(c.indexCount) << 32);
        }
    }
    return f.Value();
}

// The screen pixels this frame can draw differently from the last one drawn,
// of the same layout, and in `texels` the shadow-map texels. `whole` when it
// cannot be told in part.
PixelBox GlBackend::ChangedPixels(const LightSetup& light, int shadowCameras, const OverlayBatch* overlay,
                                  PixelBox& texels, bool& whole) {
    PixelBox pixels;
    whole = drawnCameras_.size() < cameras_.size();
    for (size_t i = 0; i < cameras_.size() && !whole; ++i) {
        // What a camera changes under a later one's backdrop or an opaque UI quad is not seen.
        CoversOver(i);
        whole = !AddChanged(i, light, shadowCameras, pixels, texels);
    }
    if (!whole && overlay != nullptr) pixels.Add(ChangedUi(*overlay));
    return pixels;
}

// Into covers_: what paints over camera `i` whole, the cameras after it and the UI.
void GlBackend::CoversOver(size_t i) {
    covers_.assign(uiCovers_.begin(), uiCovers_.end());
    for (size_t j = i + 1; j < cameras_.size(); ++j) {
        if (cameras_[j]->clear == ClearMode::DepthOnly) AddCovers(*cameras_[j], queues_[j], covers_);
    }
}

// Adds what camera `i` draws differently that is not under covers_; false when
// it cannot be told in part.
bool GlBackend::AddChanged(size_t i, const LightSetup& light, int shadowCameras, PixelBox& pixels,
                           PixelBox& texels) const {
    const RenderQueue& q = queues_[i];
    const DrawnCamera& was = drawnCameras_[i];
    if (was.instances.size() != q.Instances().size()) return false;
    const Vec4 r = cameras_[i]->PixelRect();
    const PixelBox view =
        PixelBox{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                 static_cast<int>(std::lround(r.x + r.z)), static_cast<int>(std::lround(r.y + r.w))}
            .Within(ScreenBox());
    const Mat4 viewProjection = cameras_[i]->ViewProjection();
    const bool shadowed = WithShadows(light, q);
    const Mat4 lightViewProjection = shadowed ? LightViewProjection(*cameras_[i], light) : Mat4(1.0f);
    const PixelBox map{0, 0, ShadowMapSize(), ShadowMapSize()};
    PixelBox cameraTexels;
    float nearest = 1.0f;
    for (const auto* batches : {&q.Opaque(), &q.Transparent()}) {
        for (const DrawBatch& b : *batches) {
            if (b.state.kind != DrawKind::Mesh) continue;
            const bool caster = shadowed && b.castsShadow && batches == &q.Opaque();
            const Vec3 min = b.mesh->BoundsMin(), max = b.mesh->BoundsMax();
            for (uint32_t j = b.first; j < b.first + b.count; ++j) {
                if (SameBytes(q.Instances()[j], was.instances[j])) continue;
                for (const Mat4* model : {&q.Instances()[j].model, &was.instances[j].model}) {
                    pixels.Add(Trimmed(ProjectedBox(viewProjection * *model, min, max, view, 1), covers_));
                    if (!caster) continue;
                    // The shadow's lookups reach a texel and a half around their point.
                    const Mat4 toLight = lightViewProjection * *model;
                    cameraTexels.Add(ProjectedBox(toLight, min, max, map, 2));
                    nearest = std::min(nearest, NearestLightDepth(toLight, min, max));
                }
            }
        }
    }
    if (!SameBytes(q.DynamicVertices(), was.vertices) || !SameBytes(q.DynamicIndices(), was.indices)) {
        Vec3 min(std::numeric_limits<float>::max()), max(-std::numeric_limits<float>::max());
        for (const auto* vertices : {&q.DynamicVertices(), &was.vertices}) {
            for (const DynamicVertex& v : *vertices) {
                min = glm::min(min, v.position);
                max = glm::max(max, v.position);
            }
        }
        if (min.x <= max.x) pixels.Add(Trimmed(ProjectedBox(viewProjection, min, max, view, 1), covers_));
    }
    if (cameraTexels.Empty()) return true;
    // The one shadow map holds the last camera's box: with two, a caster that moved draws all.
    if (shadowCameras > 1) return false;
    texels.Add(cameraTexels);
    pixels.Add(ShadowedPixels(q, ColumnOf(lightViewProjection, ShadowMapSize(), cameraTexels, nearest),
                              lightViewProjection, viewProjection, view, covers_));
    return true;
}

// The pixels of `view` where a lit mesh meets the column, whose shadow can
// change, but those under `covers`.
PixelBox GlBackend::ShadowedPixels(const RenderQueue& q, const ShadowColumn& column,
                                   const Mat4& lightViewProjection, const Mat4& viewProjection,
                                   const PixelBox& view, const std::vector<PixelBox>& covers) {
    // Meshes are met triangle by triangle, up to a size: a ground's box is
    // thick, but only its top is seen.
    constexpr size_t kTrianglesMet = 4096;
    PixelBox pixels;
    for (const auto* batches : {&q.Opaque(), &q.Transparent()}) {
        for (const DrawBatch& b : *batches) {
            if (b.state.kind != DrawKind::Mesh || !b.state.lit) continue;
            const std::vector<MeshVertex>& vertices = b.mesh->Vertices();
            const std::vector<uint32_t>& indices = b.mesh->Indices();
            for (uint32_t j = b.first; j < b.first + b.count; ++j) {
                const Mat4& model = q.Instances()[j].model;
                Vec3 min, max;
                WorldBox(model, b.mesh->BoundsMin(), b.mesh->BoundsMax(), min, max);
                const PixelBox near = ShadowedBox(column, min, max, viewProjection, view);
                if (near.Empty() || indices.size() > kTrianglesMet * 3) {
                    pixels.Add(Trimmed(near, covers));
                    continue;
                }
                const Mat4 toLight = lightViewProjection * model;
                for (size_t t = 0; t + 2 < indices.size(); t += 3) {
                    Vec3 triangle[3];
                    for (int k = 0; k < 3; ++k)
                        triangle[k] = Vec3(toLight * Vec4(vertices[indices[t + k]].position, 1.0f));
                    if (OutsideColumn(column, triangle)) continue;
                    pixels.Add(Trimmed(ShadowedTriangle(column, triangle, viewProjection, view), covers));
                }
            }
        }
    }
    return pixels;
}

// The screen pixels of every UI triangle with a vertex that changed, at its old and new places.
PixelBox GlBackend::ChangedUi(const OverlayBatch& overlay) const {
    const std::vector<OverlayVertex>& now = overlay.Vertices();
    PixelBox box;
    if (drawnUi_.size() != now.size()) return ScreenBox();
    if (SameBytes(now, drawnUi_)) return box;
    const std::vector<uint32_t>& indices = overlay.Indices();
    Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (SameBytes(now[a], drawnUi_[a]) && SameBytes(now[b], drawnUi_[b]) &&
            SameBytes(now[c], drawnUi_[c]))
            continue;
        for (uint32_t k : {a, b, c}) {
            lo = glm::min(lo, glm::min(now[k].position, drawnUi_[k].position));
            hi = glm::max(hi, glm::max(now[k].position, drawnUi_[k].position));
        }
    }
    if (lo.x > hi.x) return box;
    box = {static_cast<int>(std::floor(lo.x)) - 1, static_cast<int>(std::floor(lo.y)) - 1,
           static_cast<int>(std::ceil(hi.x)) + 1, static_cast<int>(std::ceil(hi.y)) + 1};
    return box.Within(ScreenBox());
}

void GlBackend::KeepDrawn(const OverlayBatch* overlay) {
    if (drawnCameras_.size() < cameras_.size()) drawnCameras_.resize(cameras_.size());
    for (size_t i = 0; i < cameras_.size(); ++i) {
        drawnCameras_[i].instances = queues_[i].Instances();
        drawnCameras_[i].vertices = queues_[i].DynamicVertices();
        drawnCameras_[i].indices = queues_[i].DynamicIndices();
    }
    if (overlay != nullptr) {
        drawnUi_ = overlay->Vertices();
    } else {
        drawnUi_.clear();
    }
}

// Only lit meshes read the shadow map: a camera of flat colours (the 3D
// interface) needs no shadow pass.
bool GlBackend::WithShadows(const LightSetup& light, const RenderQueue& queue) {
    auto lit = [](const DrawBatch& b) { return b.state.kind == DrawKind::Mesh && b.state.lit; };
    return light.shadows && !queue.Opaque().empty() &&
           (std::any_of(queue.Opaque().begin(), queue.Opaque().end(), lit) ||
            std::any_of(queue.Transparent().begin(), queue.Transparent().end(), lit));
}

int GlBackend::ShadowCameras(const LightSetup& light) const {
    int n = 0;
    for (size_t i = 0; i < cameras_.size(); ++i)
        n += WithShadows(light, queues_[i]) ? 1 : 0;
    return n;
}

// One clear of the whole screen; when the first camera clears all of it, in its
// background colour, and true: its own clear is done. Every clear of the
// multisampled buffers is a full pass over memory for the software renderer.
bool GlBackend::ClearScreen(const std::vector<Camera*>& cameras) {
    Viewport(0, 0, Screen::Width(), Screen::Height());
    if (clip_) {
        glEnable(GL_SCISSOR_TEST);
        Scissor(0, 0, Screen::Width(), Screen::Height());
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glDepthMask(GL_TRUE);
    bool whole = false;
    Rgba colour{0.0f, 0.0f, 0.0f, 1.0f};
    if (!cameras.empty() && cameras.front()->clear == ClearMode::Colour) {
        Vec4 r = cameras.front()->PixelRect();
        whole = std::lround(r.x) <= 0 && std::lround(r.y) <= 0 && std::lround(r.x + r.z) >= Screen::Width() &&
                std::lround(r.y + r.w) >= Screen::Height();
        if (whole) colour = cameras.front()->background;
    }
    glClearColor(colour.r, colour.g, colour.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return whole;
}

// A camera that clears only depth paints its opaque meshes over everything
// drawn before it. Where one of them is a screen-aligned quad (a backdrop), the
// whole pixels under it need not be drawn by the cameras before.
void GlBackend::AddCovers(const Camera& camera, const RenderQueue& queue, std::vector<PixelBox>& covers) {
    const Vec4 viewport = camera.PixelRect();
    const Mat4 viewProjection = camera.ViewProjection();
    for (const DrawBatch& b : queue.Opaque()) {
        if (b.state.kind != DrawKind::Mesh || b.mesh->Vertices().size() != 4) continue;
        for (uint32_t i = b.first; i < b.first + b.count; ++i) {
            Vec2 min, max;
            if (!ScreenRectangle(viewProjection * queue.Instances()[i].model, viewport, *b.mesh,
                                 b.state.doubleSided, min, max)) {
                continue;
            }
            // Every sample of a pixel lies inside it; a hair of margin for the GPU's rounding.
            constexpr float kMargin = 0.01f;
            min = glm::max(min + kMargin, Vec2(viewport.x, viewport.y));
            max = glm::min(max - kMargin, Vec2(viewport.x + viewport.z, viewport.y + viewport.w));
            PixelBox box{static_cast<int>(std::ceil(min.x)), static_cast<int>(std::ceil(min.y)),
                         static_cast<int>(std::floor(max.x)), static_cast<int>(std::floor(max.y))};
            if (box.x1 > box.x0 && box.y1 > box.y0) covers.push_back(box);
        }
    }
}

// `box` without the bands at its edges that a cover spans from side to side,
// again while that trims more: one cover may reach across only once another has trimmed.
PixelBox GlBackend::Trimmed(PixelBox box, const std::vector<PixelBox>& covers) {
    for (size_t pass = 0; pass <= covers.size() && !box.Empty(); ++pass) {
        const PixelBox was = box;
        for (const PixelBox& c : covers) {
            if (c.x0 <= box.x0 && c.x1 >= box.x1) {
                if (c.y0 <= box.y0 && c.y1 > box.y0) box.y0 = std::min(c.y1, box.y1);
                if (c.y1 >= box.y1 && c.y0 < box.y1) box.y1 = std::max(c.y0, box.y0);
            }
            if (c.y0 <= box.y0 && c.y1 >= box.y1) {
                if (c.x0 <= box.x0 && c.x1 > box.x0) box.x0 = std::min(c.x1, box.x1);
                if (c.x1 >= box.x1 && c.x0 < box.x1) box.x1 = std::max(c.x0, box.x0);
            }
        }
        if (box.x0 == was.x0 && box.y0 == was.y0 && box.x1 == was.x1 && box.y1 == was.y1) break;
    }
    return box;
}

// The whole pixels each opaque UI quad paints: untextured, of full alpha on all
// four corners, axis-aligned, within its command's clip. Only those of some size
// are worth trimming with.
void GlBackend::FindUiCovers(const OverlayBatch* overlay) {
    uiCovers_.clear();
    if (overlay == nullptr) return;
    constexpr float kSmallest = 16.0f;
    // A hair for the GPU's rounding; a stretched smaller view is filtered across
    // a texel or so of its own beyond a cover's edge.
    const float shrink = std::min(scale_.x, scale_.y) < 1.0f ? 2.0f / std::min(scale_.x, scale_.y) : 0.01f;
    const std::vector<OverlayVertex>& vertices = overlay->Vertices();
    const std::vector<uint32_t>& indices = overlay->Indices();
    const Texture* white = Texture::White().get();
    for (const OverlayCommand& c : overlay->Commands()) {
        if (c.texture && c.texture.get() != white) continue;
        for (uint32_t i = c.firstIndex; i + 6 <= c.firstIndex + c.indexCount; i += 6) {
            const OverlayVertex* q = &vertices[indices[i]];  // a quad's corners follow each other
            const bool upright = q[0].position.x == q[1].position.x && q[2].position.x == q[3].position.x &&
                                 q[0].position.y == q[3].position.y && q[1].position.y == q[2].position.y;
            const bool sideways = q[0].position.y == q[1].position.y && q[2].position.y == q[3].position.y &&
                                  q[0].position.x == q[3].position.x && q[1].position.x == q[2].position.x;
            if (!(upright || sideways)) continue;
            if (!(q[0].colour.a >= 1.0f && q[1].colour.a >= 1.0f && q[2].colour.a >= 1.0f &&
                  q[3].colour.a >= 1.0f))
                continue;
            Vec2 min = glm::min(q[0].position, q[2].position), max = glm::max(q[0].position, q[2].position);
            if (c.clip.enabled) {
                min = glm::max(min, c.clip.min);
                max = glm::min(max, c.clip.max);
            }
            if (max.x - min.x < kSmallest || max.y - min.y < kSmallest) continue;
            // Nothing lies beyond the screen's edges to be rounded or filtered into.
            const auto low = [&](float v) { return v <= 0.0f ? 0 : static_cast<int>(std::ceil(v + shrink)); };
            const auto high = [&](float v, int edge) {
                return v >= static_cast<float>(edge) ? edge : static_cast<int>(std::floor(v - shrink));
            };
            const PixelBox box =
                PixelBox{low(min.x), low(min.y), high(max.x, Screen::Width()), high(max.y, Screen::Height())}
                    .Within(ScreenBox());
            if (!box.Empty()) uiCovers_.push_back(box);
        }
    }
}

// Makes camera `i`'s queue the one drawn, sends its instances up once and
// draws its shadow map when it has one.
GlBackend::CameraShadow GlBackend::ShadowFor(size_t i, const Camera& camera, const LightSetup& light) {
    queue_ = &queues_[i];
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(queue_->Instances().size() * sizeof(MeshInstance)),
                 queue_->Instances().data(), GL_STREAM_DRAW);
    CameraShadow shadow;
    shadow.on = WithShadows(light, *queue_);
    if (!shadow.on) return shadow;
    const bool drawn = ShadowPass(camera, light, shadow.lightViewProjection);
    // Mesa's llvmpipe holds a finished pass's targets until it takes that
    // pass's slot again, and each change of textures while one is held
    // finishes the pass being drawn. Waited for here, before anything else of
    // the frame, the next pass takes the map's slot and lets it go.
    if (drawn && i == 0 && settings_.waitForShadowMap) glFinish();
    return shadow;
}

void GlBackend::DrawCamera(const Camera& camera, const LightSetup& light, const CameraShadow& shadow,
                           bool cleared) {
    const bool withShadows = shadow.on;
    const Mat4& lightViewProjection = shadow.lightViewProjection;
    Vec4 r = camera.PixelRect();
    auto x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
    auto w = static_cast<GLsizei>(std::lround(r.z)), h = static_cast<GLsizei>(std::lround(r.w));
    Viewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    Scissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    const ClearMode clear =
        cleared ? ClearMode::Nothing : camera.clear;  // Nothing: the screen's clear did it
    if (clear == ClearMode::Colour) {
        glClearColor(camera.background.r, camera.background.g, camera.background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (clear == ClearMode::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (queue_->Opaque().empty() && queue_->Transparent().empty() && DebugDraw::Segments().empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;  // its clear was all (the first frame's cameras, before a level)
    }
    MakeWorldPrograms();
    PixelBox drawn = Trimmed({x, y, x + w, y + h}, covers_);
    Scissor(drawn.x0, drawn.y0, std::max(0, drawn.x1 - drawn.x0), std::max(0, drawn.y1 - drawn.y0));

    Mat4 viewProjection = camera.ViewProjection();
    const Gl::Program& lit = LitProgram();
    glUseProgram(lit.Id());
    SetMat4(lit, "uViewProjection", viewProjection);
    SetMat4(lit, "uLightViewProjection", lightViewProjection);
    SetVec3(lit, "uToLight", light.toLight);
    SetVec3(lit, "uLightColour", light.colour);
    SetVec3(lit, "uSkyAmbient", light.sky);
    SetVec3(lit, "uGroundAmbient", light.ground);
    glUniform1f(U(lit, "uShadowStrength"), light.shadowStrength);
    glUniform1i(U(lit, "uShadows"), withShadows ? 1 : 0);
    glUniform1i(U(lit, "uTexture"), 0);
    glUniform1i(U(lit, "uShadowMap"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.Id());
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(unlitProgram_.Id());
    SetMat4(unlitProgram_, "uViewProjection", viewProjection);
    glUniform1i(U(unlitProgram_, "uTexture"), 0);
    glUseProgram(dynamicProgram_.Id());
    SetMat4(dynamicProgram_, "uViewProjection", viewProjection);
    glUniform1i(U(dynamicProgram_, "uTexture"), 0);

    glBindVertexArray(dynamicVao_.Id());
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVertices_.Id());
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(queue_->DynamicVertices().size() * sizeof(DynamicVertex)),
                 queue_->DynamicVertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(queue_->DynamicIndices().size() * sizeof(uint32_t)),
                 queue_->DynamicIndices().data(), GL_STREAM_DRAW);

    SetBlend(BlendMode::Opaque);
    DrawBatches(queue_->Opaque(), false);
    DrawDebugLines(viewProjection);
    glDepthMask(GL_FALSE);
    DrawBatches(queue_->Transparent(), true);
    glDepthMask(GL_TRUE);
    SetBlend(BlendMode::Opaque);
    glDisable(GL_SCISSOR_TEST);
}

// The first frame, before a level, draws only the UI: the programs of the
// world are made in the second (the boot fade's), or when first drawn with.
void GlBackend::MakeWorldPrograms() {
    if (meshProgram_) return;
    meshProgram_ = Gl::MakeProgram("mesh", Gl::Shaders::kMeshVertex, Gl::Shaders::kMeshFragment);
    unlitProgram_ = Gl::MakeProgram("unlit", Gl::Shaders::kMeshVertex, Gl::Shaders::kMeshUnlitFragment);
    shadowProgram_ = Gl::MakeProgram("shadow", Gl::Shaders::kMeshVertex, Gl::Shaders::kShadowFragment);
    dynamicProgram_ = Gl::MakeProgram("dynamic", Gl::Shaders::kDynamicVertex, Gl::Shaders::kDynamicFragment);
}

int GlBackend::ShadowMapSize() const {
    return Screen::ReducedShadows() ? std::max(1, settings_.shadowMapSize / 2) : settings_.shadowMapSize;
}

// Made when reduced shadows are first drawn: a machine that never draws them
// never compiles it.
const Gl::Program& GlBackend::LitProgram() {
    if (!Screen::ReducedShadows()) return meshProgram_;
    if (!oneTapProgram_) {
        const std::string fragment = OneTapMeshFragment();
        oneTapProgram_ = Gl::MakeProgram("mesh, one tap", Gl::Shaders::kMeshVertex, fragment.c_str());
    }
    return oneTapProgram_;
}

bool GlBackend::ShadowPass(const Camera& camera, const LightSetup& light, Mat4& lightViewProjection) {
    MakeWorldPrograms();
    const int size = ShadowMapSize();
    if (shadowMapAllocated_ != size) {
        glBindTexture(GL_TEXTURE_2D, shadowMap_.Id());
        // 16 bits are ample over the light's box (the compare bias is a hundred
        // steps), and half the memory and bandwidth of 24.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.Id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.Id(), 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        shadowMapAllocated_ = size;
    }
    lightViewProjection = LightViewProjection(camera, light);
    if (shadowClip_ && shadowClip_->Empty()) return false;  // the map is as it was drawn

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.Id());
    glViewport(0, 0, size, size);
    if (shadowClip_) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(shadowClip_->x0, shadowClip_->y0, shadowClip_->x1 - shadowClip_->x0,
                  shadowClip_->y1 - shadowClip_->y0);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glDisable(GL_CULL_FACE);
    glUseProgram(shadowProgram_.Id());
    SetMat4(shadowProgram_, "uViewProjection", lightViewProjection);
    for (const DrawBatch& b : queue_->Opaque()) {
        if (b.state.kind == DrawKind::Mesh && b.castsShadow) DrawMeshBatch(b);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    return true;
}

// A box of the light's view around the part of the world in front of the camera.
Mat4 GlBackend::LightViewProjection(const Camera& camera, const LightSetup& light) const {
    const Transform& t = camera.GetTransform();
    float d = light.shadowDistance;
    Vec3 focus = t.Position() + t.Forward() * (d * 0.4f);
    // Snap the focus to shadow texels so the edges do not crawl as the camera moves.
    float texel = d / static_cast<float>(ShadowMapSize());
    Vec3 up = std::abs(light.toLight.y) > 0.99f ? Axis::Forward : Axis::Up;
    Mat4 view = glm::lookAtLH(focus + light.toLight * d, focus, up);
    Vec4 snapped = view * Vec4(focus, 1.0f);
    Vec2 shift(std::fmod(snapped.x, texel), std::fmod(snapped.y, texel));
    Mat4 projection = glm::orthoLH_NO(-d * 0.5f - shift.x, d * 0.5f - shift.x, -d * 0.5f - shift.y,
                                      d * 0.5f - shift.y, 0.0f, d * 2.0f);
    return projection * view;
}

bool GlBackend::FirstFrameStraight() const {
    return frame_ < 2 && !settings_.antialiasFirstFrame;
}

bool GlBackend::UseMultisampleTarget() {
    if (samples_ <= 0 || multisampleFailed_ || FirstFrameStraight()) return false;
    const int w = Screen::Width(), h = Screen::Height();
    if (multisampleFramebuffer_ && w == multisampleWidth_ && h == multisampleHeight_) return true;
    // The window's own colour format, so that the resolve may copy straight into it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint alphaBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                          &alphaBits);
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    const GLsizei samples = std::min<GLsizei>(samples_, most);
    if (samples < 1 || !MakeTarget(samples, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, w, h, multisampleColour_,
                                   multisampleDepth_, multisampleFramebuffer_)) {
        Log::Warning("antialiasing is off: the driver has no multisampled target of " +
                     std::to_string(samples_) + " samples");
        multisampleFailed_ = true;
        multisampleFramebuffer_ = {};
        return false;
    }
    multisampleWidth_ = w;
    multisampleHeight_ = h;
    resolveChecked_ = false;
    return true;
}

bool GlBackend::UseScaledTarget() {
    scale_ = Vec2(1.0f);
    const float s = Screen::RenderScale();
    if (!(s < 1.0f) || scaledFailed_ || FirstFrameStraight()) return false;
    const int sw = Screen::Width(), sh = Screen::Height();
    const int w = std::max(1, static_cast<int>(std::lround(float(sw) * s)));
    const int h = std::max(1, static_cast<int>(std::lround(float(sh) * s)));
    if (!scaledFramebuffer_ || w != scaledWidth_ || h != scaledHeight_) {
        if (!stretchProgram_) {
            stretchProgram_ =
                Gl::MakeProgram("stretch", Gl::Shaders::kStretchVertex, Gl::Shaders::kStretchFragment);
            stretchVao_ = Gl::MakeVertexArray();
        }
        if (!MakeTextureTarget(w, h, scaledColour_, scaledDepth_, scaledFramebuffer_)) {
            Log::Warning(
                "the 3D view is drawn at full resolution: the driver has no target for a smaller one");
            scaledFailed_ = true;
            scaledFramebuffer_ = {};
            return false;
        }
        scaledWidth_ = w;
        scaledHeight_ = h;
    }
    scale_ = Vec2(float(w) / float(sw), float(h) / float(sh));
    return true;
}

// Stretches the smaller target over the window, drawn as the UI's
// background in the window's own pass (a copy would be a pass of its own).
// Into a window that keeps its picture, a frame drawn in part stretches only
// the part that changed, and the UI is drawn again over that part; otherwise
// the whole window is drawn.
void GlBackend::Upscale() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const int sw = Screen::Width(), sh = Screen::Height();
    glViewport(0, 0, sw, sh);
    if (clip_ && settings_.keepsPicture) {
        clip_ = StretchedPart(*clip_);
        stats_.redrawnPixels = clip_->Area();
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip_->x0, clip_->y0, std::max(0, clip_->x1 - clip_->x0),
                  std::max(0, clip_->y1 - clip_->y0));
    } else {
        clip_.reset();
        glDisable(GL_SCISSOR_TEST);
    }
    if (!clip_ || !clip_->Empty()) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        SetBlend(BlendMode::Opaque);
        glUseProgram(stretchProgram_.Id());
        glUniform1i(U(stretchProgram_, "uPicture"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scaledColour_.Id());
        glBindVertexArray(stretchVao_.Id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        // Not left bound to be drawn into as the next frame's target.
        glBindTexture(GL_TEXTURE_2D, 0);
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_SCISSOR_TEST);
    scale_ = Vec2(1.0f);
}

// The window pixels the stretch draws differently when the `changed` pixels
// were drawn again on the smaller target: those within the filter's reach of
// a changed texel.
PixelBox GlBackend::StretchedPart(const PixelBox& changed) const {
    if (changed.Empty()) return PixelBox{};
    // A changed texel is drawn outward to whole texels, and a window pixel is
    // filtered from the texels within one of its centre.
    const int reach = static_cast<int>(std::ceil(2.0f / std::min(scale_.x, scale_.y))) + 1;
    return PixelBox{changed.x0 - reach, changed.y0 - reach, changed.x1 + reach, changed.y1 + reach}.Within(
        ScreenBox());
}

void GlBackend::Viewport(int x, int y, int w, int h) const {
    const int x0 = static_cast<int>(std::lround(float(x) * scale_.x));
    const int y0 = static_cast<int>(std::lround(float(y) * scale_.y));
    glViewport(x0, y0, static_cast<int>(std::lround(float(x + w) * scale_.x)) - x0,
               static_cast<int>(std::lround(float(y + h) * scale_.y)) - y0);
}

void GlBackend::Scissor(int x, int y, int w, int h) const {
    PixelBox b{static_cast<int>(std::lround(float(x) * scale_.x)),
               static_cast<int>(std::lround(float(y) * scale_.y)),
               static_cast<int>(std::lround(float(x + w) * scale_.x)),
               static_cast<int>(std::lround(float(y + h) * scale_.y))};
    if (clip_) {
        // Outward on a smaller target: its pixels under the clip's edges are drawn whole.
        b = b.Within({static_cast<int>(std::floor(float(clip_->x0) * scale_.x)),
                      static_cast<int>(std::floor(float(clip_->y0) * scale_.y)),
                      static_cast<int>(std::ceil(float(clip_->x1) * scale_.x)),
                      static_cast<int>(std::ceil(float(clip_->y1) * scale_.y))});
    }
    glScissor(b.x0, b.y0, std::max(0, b.x1 - b.x0), std::max(0, b.y1 - b.y0));
}

void GlBackend::Resolve() {
    const int w = multisampleWidth_, h = multisampleHeight_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampleFramebuffer_.Id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // The window keeps the rest of the picture when it says so.
    const PixelBox b = clip_ && settings_.keepsPicture ? *clip_ : PixelBox{0, 0, w, h};
    if (!b.Empty())
        glBlitFramebuffer(b.x0, b.y0, b.x1, b.y1, b.x0, b.y0, b.x1, b.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (resolveChecked_) return;
    // Once per target: whether the driver takes this copy into the window's format.
    resolveChecked_ = true;
    if (glGetError() != GL_NO_ERROR) {
        Log::Warning(
            "antialiasing is off: the driver cannot resolve the multisampled target into the window");
        multisampleFailed_ = true;
    }
}

void GlBackend::DrawMeshBatch(const DrawBatch& b) {
    GpuMesh& g = MeshFor(*b.mesh);
    glBindVertexArray(g.vao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Id());
    size_t base = static_cast<size_t>(b.first) * sizeof(MeshInstance);
    for (GLuint c = 0; c < 4; ++c) {
        FloatAttribute(3 + c, 4, sizeof(MeshInstance),
                       base + offsetof(MeshInstance, model) + c * sizeof(Vec4));
    }
    FloatAttribute(7, 4, sizeof(MeshInstance), base + offsetof(MeshInstance, colour));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.count));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<uint64_t>(g.indexCount / 3) * b.count;
}

void GlBackend::DrawBatches(const std::vector<DrawBatch>& batches, bool transparent) {
    for (const DrawBatch& b : batches) {
        ++stats_.batches;
        if (transparent) SetBlend(b.state.blend);
        SetCulling(b.state.doubleSided);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(b.state.texture.get()));
        if (b.state.kind == DrawKind::Mesh) {
            glUseProgram(b.state.lit ? LitProgram().Id() : unlitProgram_.Id());
            DrawMeshBatch(b);
            continue;
        }
        glUseProgram(dynamicProgram_.Id());
        glUniform1i(U(dynamicProgram_, "uRound"), b.state.kind == DrawKind::Particles ? 1 : 0);
        glBindVertexArray(dynamicVao_.Id());
        GLenum mode = b.state.kind == DrawKind::Lines ? GL_LINES : GL_TRIANGLES;
        glDrawElements(mode, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(b.first) * sizeof(uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += b.count / 3;
    }
}

void GlBackend::DrawDebugLines(const Mat4& viewProjection) {
    const auto& segments = DebugDraw::Segments();
    if (segments.empty()) return;
    std::vector<DynamicVertex> verts;
    verts.reserve(segments.size() * 2);
    for (const DebugDraw::Segment& s : segments) {
        Vec4 c(s.colour.r, s.colour.g, s.colour.b, s.colour.a);
        verts.push_back({s.from, Vec2(0.0f), c});
        verts.push_back({s.to, Vec2(0.0f), c});
    }
    // Its own buffer use: the camera's dynamic geometry is already drawn or not needed again.
    Gl::Buffer buffer = Gl::MakeBuffer();
    Gl::VertexArray vao = Gl::MakeVertexArray();
    glBindVertexArray(vao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(DynamicVertex)), verts.data(),
                 GL_STREAM_DRAW);
    FloatAttribute(0, 3, sizeof(DynamicVertex), offsetof(DynamicVertex, position));
    FloatAttribute(1, 2, sizeof(DynamicVertex), offsetof(DynamicVertex, uv));
    FloatAttribute(2, 4, sizeof(DynamicVertex), offsetof(DynamicVertex, colour));
    glUseProgram(dynamicProgram_.Id());
    SetMat4(dynamicProgram_, "uViewProjection", viewProjection);
    glUniform1i(U(dynamicProgram_, "uRound"), 0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(nullptr));
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(verts.size()));
    ++stats_.drawCalls;
    glBindVertexArray(0);
}

void GlBackend::DrawOverlay(const OverlayBatch& overlay) {
    glViewport(0, 0, Screen::Width(), Screen::Height());
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    SetBlend(BlendMode::Transparent);
    glUseProgram(overlayProgram_.Id());
    glUniform2f(U(overlayProgram_, "uScreen"), static_cast<float>(Screen::Width()),
                static_cast<float>(Screen::Height()));
    glUniform1i(U(overlayProgram_, "uTexture"), 0);
    glBindVertexArray(overlayVao_.Id());
    glBindBuffer(GL_ARRAY_BUFFER, overlayVertices_.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlay.Vertices().size() * sizeof(OverlayVertex)),
                 overlay.Vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(overlay.Indices().size() * sizeof(uint32_t)),
                 overlay.Indices().data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const OverlayCommand& c : overlay.Commands()) {
        if (c.clip.enabled || clip_) {
            glEnable(GL_SCISSOR_TEST);
            PixelBox b = ScreenBox();
            if (c.clip.enabled) {
                b = {static_cast<int>(std::floor(c.clip.min.x)), static_cast<int>(std::floor(c.clip.min.y)),
                     static_cast<int>(std::ceil(c.clip.max.x)), static_cast<int>(std::ceil(c.clip.max.y))};
            }
            if (clip_) b = b.Within(*clip_);
            glScissor(b.x0, b.y0, std::max(0, b.x1 - b.x0), std::max(0, b.y1 - b.y0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, TextureFor(c.texture.get()));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(c.firstIndex) * sizeof(uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += c.indexCount / 3;
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    SetBlend(BlendMode::Opaque);
}

void GlBackend::SetBlend(BlendMode mode) {
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (mode == BlendMode::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void GlBackend::SetCulling(bool doubleSided) {
    if (doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
}

void GlBackend::EvictUnused() {
    if (frame_ % 60 != 0) return;
    std::erase_if(meshes_, [&](const auto& e) { return frame_ - e.second.lastUsed > kEvictAfterFrames; });
    std::erase_if(textures_, [&](const auto& e) {
        return frame_ - e.second.lastUsed > kEvictAfterFrames && e.second.name.Id() != white_;
    });
}

void GlBackend::Finish() const {
    glFinish();
}

Image GlBackend::ReadPixels() const {
    Image img = Image::Filled(Screen::Width(), Screen::Height(), 0, 0, 0, 255);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    img.FlipVertically();
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 255;
    return img;
}

}  // namespace Engine
