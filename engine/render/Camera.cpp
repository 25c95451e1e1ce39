/*
 * Works out where a camera's view lands on the screen, turns points into pixels and pixels into
 * rays, and lists a scene's cameras in drawing order. The viewport's pixel rectangle gives the
 * aspect ratio, which shapes the projection; both screen conversions use that same rectangle with
 * the combined view and projection, so they mirror each other. The rectangle and matrices are
 * computed on each call, so a changed field or screen size counts from the next one.
 */
#include "engine/render/Camera.h"

#include "engine/render/Screen.h"
#include "engine/scene/KeptComponents.h"
#include "engine/scene/Scene.h"
#include "engine/util/StableSort.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace Engine {

Vec4 Camera::PixelRect() const {
    auto w = static_cast<float>(Screen::Width());
    auto h = static_cast<float>(Screen::Height());
    return Vec4(viewportPosition.x * w, viewportPosition.y * h, viewportSize.x * w, viewportSize.y * h);
}

// A viewport without height gives 1 instead of dividing by zero.
float Camera::Aspect() const {
    Vec4 r = PixelRect();
    return r.w > 0.0f ? r.z / r.w : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    Vec3 p = t.Position();
    return glm::lookAtLH(p, p + t.Forward(), t.Up());
}

Mat4 Camera::ProjectionMatrix() const {
    float aspect = Aspect();
    if (projection == Projection::Orthographic) {
        // Half the visible height: size 5 at aspect 2 spans -5..5 upwards and -10..10 across.
        float h = orthographicSize;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearClip, farClip);
    }
    return glm::perspectiveLH_NO(fieldOfView * kDegToRad, aspect, nearClip, farClip);
}

Ray Camera::RayFromScreen(Vec2 px) const {
    Vec4 r = PixelRect();
    // Maps the viewport to -1..1 on both axes: in one 800 pixels wide starting at 0, pixel 600
    // gives 0.5.
    Vec2 ndc((px.x - r.x) / r.z * 2.0f - 1.0f, (px.y - r.y) / r.w * 2.0f - 1.0f);
    Mat4 inv = glm::inverse(ViewProjection());
    // Depth -1 is the near plane and 1 the far one, matching the _NO projections above.
    Vec4 nearH = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 farH = inv * Vec4(ndc, 1.0f, 1.0f);
    Vec3 nearP = Vec3(nearH) / nearH.w;
    Vec3 farP = Vec3(farH) / farH.w;
    return Ray{nearP, SafeNormalize(farP - nearP)};
}

Vec3 Camera::ProjectToScreen(Vec3 world) const {
    Vec4 clip = ViewProjection() * Vec4(world, 1.0f);
    const Transform& t = GetTransform();
    float depthAlong = glm::dot(world - t.Position(), t.Forward());
    // In perspective, w is zero for points level with the camera, which have no screen position.
    if (clip.w == 0.0f) return Vec3(0.0f, 0.0f, depthAlong);
    Vec3 ndc = Vec3(clip) / clip.w;
    Vec4 r = PixelRect();
    return Vec3(r.x + (ndc.x * 0.5f + 0.5f) * r.z, r.y + (ndc.y * 0.5f + 0.5f) * r.w, depthAlong);
}

void Camera::AllInOrder(const Scene& scene, std::vector<Camera*>& out) {
    // Asked for by every frame's drawing and pointer: the game runs on one thread.
    static KeptComponents<Camera> kept;
    out.clear();
    for (Camera* c : kept.In(scene)) {
        if (c->IsActiveAndEnabled()) out.push_back(c);
    }
    StableSortShort(out, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

Camera* Camera::Main() {
    Scene* scene = Scene::Active();
    if (scene == nullptr) return nullptr;
    std::vector<Camera*> cameras;
    AllInOrder(*scene, cameras);
    // The list is sorted by depth, so the lowest tagged camera wins.
    for (Camera* c : cameras) {
        if (c->Object().CompareTag("MainCamera")) return c;
    }
    return cameras.empty() ? nullptr : cameras.front();
}

}  // namespace Engine
