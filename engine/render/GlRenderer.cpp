#include "engine/render/GlRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Mesh.h"
#include "engine/render/OverlayBatch.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstddef>

namespace Engine {
namespace {

constexpr uint64_t kEvictAfterFrames = 300;  // GPU copies unused this long are freed

GLint U(const Gl::Program& p, const char* name) {
    return glGetUniformLocation(p.Id(), name);
}

void SetMat4(const Gl::Program& p, const char* name, const Mat4& m) {
    glUniformMatrix4fv(U(p, name), 1, GL_FALSE, glm::value_ptr(m));
}

void SetVec3(const Gl::Program& p, const char* name, Vec3 v) {
    glUniform3f(U(p, name), v.x, v.y, v.z);
}

Vec3 Rgb(const Rgba& c, float scale = 1.0f) {
    return Vec3(c.r, c.g, c.b) * scale;
}

void FloatAttribute(GLuint index, GLint size, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

}  // namespace

GlRenderer::GlRenderer() {
    meshProgram_ = Gl::MakeProgram("mesh", Gl::Shaders::kMeshVertex, Gl::Shaders::kMeshFragment);
    shadowProgram_ = Gl::MakeProgram("shadow", Gl::Shaders::kMeshVertex, Gl::Shaders::kShadowFragment);
    dynamicProgram_ = Gl::MakeProgram("dynamic", Gl::Shaders::kDynamicVertex, Gl::Shaders::kDynamicFragment);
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

GlRenderer::~GlRenderer() = default;

GlRenderer::GpuMesh& GlRenderer::MeshFor(const Mesh& mesh) {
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

GLuint GlRenderer::TextureFor(const Texture* texture) {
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
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.rgba.data());
    GLint mag = texture->Smooth() ? GL_LINEAR : GL_NEAREST;
    GLint min = mag;
    if (texture->Mipmaps()) {
        // Made here rather than by glGenerateMipmap: the software renderer compiles
        // a shader for that on first use, a tenth of a second of every start-up.
        Image level = img.HalfSize();
        for (GLint i = 1;; ++i) {
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level.rgba.data());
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

GlRenderer::LightSetup GlRenderer::Light(Scene& scene) const {
    LightSetup s{SafeNormalize(Vec3(-0.45f, 0.8f, -0.4f)),
                 Vec3(0.8f, 0.78f, 0.74f),
                 Vec3(0.46f, 0.49f, 0.56f),
                 Vec3(0.32f, 0.3f, 0.28f),
                 true,
                 0.55f,
                 40.0f};
    std::vector<DirectionalLight*> lights;
    scene.FindObjectsOfType(lights);
    for (DirectionalLight* l : lights) {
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
    s.shadows = s.shadows && shadows;
    return s;
}

void GlRenderer::Render(Scene& scene, const OverlayBatch* overlay) {
    ++frame_;
    stats_ = RenderStats{};
    DebugDraw::CollectFromScene(scene);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, Screen::Width(), Screen::Height());
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::vector<Camera*> cameras;
    Camera::AllInOrder(scene, cameras);
    LightSetup light = Light(scene);
    for (Camera* camera : cameras) {
        FillQueue(scene, *camera, queue_);
        DrawCamera(*camera, light);
        ++stats_.cameras;
    }
    DebugDraw::Clear();
    if (overlay != nullptr && !overlay->Empty()) DrawOverlay(*overlay);
    glBindVertexArray(0);
    EvictUnused();
    Gl::Check("GlRenderer::Render");
}

void GlRenderer::DrawCamera(const Camera& camera, const LightSetup& light) {
    // Instances and dynamic geometry of the whole camera go up once.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(queue_.Instances().size() * sizeof(MeshInstance)),
                 queue_.Instances().data(), GL_STREAM_DRAW);
    Mat4 lightViewProjection(1.0f);
    bool withShadows = light.shadows && !queue_.Opaque().empty();
    if (withShadows) ShadowPass(camera, light, lightViewProjection);

    Vec4 r = camera.PixelRect();
    auto x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
    auto w = static_cast<GLsizei>(std::lround(r.z)), h = static_cast<GLsizei>(std::lround(r.w));
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    if (camera.clear == ClearMode::Colour) {
        glClearColor(camera.background.r, camera.background.g, camera.background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clear == ClearMode::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    Mat4 viewProjection = camera.ViewProjection();
    glUseProgram(meshProgram_.Id());
    SetMat4(meshProgram_, "uViewProjection", viewProjection);
    SetMat4(meshProgram_, "uLightViewProjection", lightViewProjection);
    SetVec3(meshProgram_, "uToLight", light.toLight);
    SetVec3(meshProgram_, "uLightColour", light.colour);
    SetVec3(meshProgram_, "uSkyAmbient", light.sky);
    SetVec3(meshProgram_, "uGroundAmbient", light.ground);
    glUniform1f(U(meshProgram_, "uShadowStrength"), light.shadowStrength);
    glUniform1i(U(meshProgram_, "uShadows"), withShadows ? 1 : 0);
    glUniform1i(U(meshProgram_, "uTexture"), 0);
    glUniform1i(U(meshProgram_, "uShadowMap"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.Id());
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(dynamicProgram_.Id());
    SetMat4(dynamicProgram_, "uViewProjection", viewProjection);
    glUniform1i(U(dynamicProgram_, "uTexture"), 0);

    glBindVertexArray(dynamicVao_.Id());
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVertices_.Id());
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(queue_.DynamicVertices().size() * sizeof(DynamicVertex)),
                 queue_.DynamicVertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(queue_.DynamicIndices().size() * sizeof(uint32_t)),
                 queue_.DynamicIndices().data(), GL_STREAM_DRAW);

    SetBlend(BlendMode::Opaque);
    DrawBatches(queue_.Opaque(), false);
    DrawDebugLines(viewProjection);
    glDepthMask(GL_FALSE);
    DrawBatches(queue_.Transparent(), true);
    glDepthMask(GL_TRUE);
    SetBlend(BlendMode::Opaque);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::ShadowPass(const Camera& camera, const LightSetup& light, Mat4& lightViewProjection) {
    if (shadowMapAllocated_ != shadowMapSize) {
        glBindTexture(GL_TEXTURE_2D, shadowMap_.Id());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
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
        shadowMapAllocated_ = shadowMapSize;
    }
    // A box of the light's view around the part of the world in front of the camera.
    const Transform& t = camera.GetTransform();
    float d = light.shadowDistance;
    Vec3 focus = t.Position() + t.Forward() * (d * 0.4f);
    // Snap the focus to shadow texels so the edges do not crawl as the camera moves.
    float texel = d / static_cast<float>(shadowMapSize);
    Vec3 up = std::abs(light.toLight.y) > 0.99f ? Axis::Forward : Axis::Up;
    Mat4 view = glm::lookAtLH(focus + light.toLight * d, focus, up);
    Vec4 snapped = view * Vec4(focus, 1.0f);
    Vec2 shift(std::fmod(snapped.x, texel), std::fmod(snapped.y, texel));
    Mat4 projection = glm::orthoLH_NO(-d * 0.5f - shift.x, d * 0.5f - shift.x, -d * 0.5f - shift.y,
                                      d * 0.5f - shift.y, 0.0f, d * 2.0f);
    lightViewProjection = projection * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.Id());
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glDisable(GL_CULL_FACE);
    glUseProgram(shadowProgram_.Id());
    SetMat4(shadowProgram_, "uViewProjection", lightViewProjection);
    for (const DrawBatch& b : queue_.Opaque()) {
        if (b.state.kind == DrawKind::Mesh && b.castsShadow) DrawMeshBatch(b);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::DrawMeshBatch(const DrawBatch& b) {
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

void GlRenderer::DrawBatches(const std::vector<DrawBatch>& batches, bool transparent) {
    for (const DrawBatch& b : batches) {
        ++stats_.batches;
        if (transparent) SetBlend(b.state.blend);
        SetCulling(b.state.doubleSided);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(b.state.texture.get()));
        if (b.state.kind == DrawKind::Mesh) {
            glUseProgram(meshProgram_.Id());
            glUniform1i(U(meshProgram_, "uLit"), b.state.lit ? 1 : 0);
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

void GlRenderer::DrawDebugLines(const Mat4& viewProjection) {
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

void GlRenderer::DrawOverlay(const OverlayBatch& overlay) {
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
        if (c.clip.enabled) {
            glEnable(GL_SCISSOR_TEST);
            auto x0 = static_cast<GLint>(std::floor(c.clip.min.x)),
                 y0 = static_cast<GLint>(std::floor(c.clip.min.y));
            auto x1 = static_cast<GLint>(std::ceil(c.clip.max.x)),
                 y1 = static_cast<GLint>(std::ceil(c.clip.max.y));
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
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

void GlRenderer::SetBlend(BlendMode mode) {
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

void GlRenderer::SetCulling(bool doubleSided) {
    if (doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
}

void GlRenderer::EvictUnused() {
    if (frame_ % 60 != 0) return;
    std::erase_if(meshes_, [&](const auto& e) { return frame_ - e.second.lastUsed > kEvictAfterFrames; });
    std::erase_if(textures_, [&](const auto& e) {
        return frame_ - e.second.lastUsed > kEvictAfterFrames && e.second.name.Id() != white_;
    });
}

void GlRenderer::Finish() const {
    glFinish();
}

Image GlRenderer::ReadPixels() const {
    Image img = Image::Filled(Screen::Width(), Screen::Height(), 0, 0, 0, 255);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    img.FlipVertically();
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 255;
    return img;
}

}  // namespace Engine
