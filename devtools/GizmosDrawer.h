#pragma once
// Debug shapes queued from anywhere (ray casts, boxes, spheres) and drawn by the
// renderer's debug pass, which runs only while debug drawing is switched on
// (F3 in a window, see DebugDrawToggle). Each shape stays for its duration of
// frame time; one of duration 0 is drawn exactly once. While debug drawing is
// off the static operations queue nothing, so nothing piles up where the
// debug pass never runs.

#include "devtools/DrawData.h"

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace Util {

class GizmosDrawer : public Engine::Component {
public:
    std::vector<DrawData> queue;      // drawn at the next debug pass
    std::vector<DrawData> remaining;  // scratch: the shapes that outlive the current pass

    // The instance, made on an object "GizmosDrawer" in the active scene on first use.
    static GizmosDrawer& Instance();
    // The instance if there is one.
    static GizmosDrawer* Existing() { return drawer.Get(); }

    static void DrawBoxCast(Engine::Vec3 start, Engine::Vec3 direction, Engine::Vec3 halfExtent,
                            float hitDistance, Engine::Rgba color, float duration = 0.0f);
    static void DrawSphereCast(Engine::Vec3 origin, float radius, Engine::Vec3 direction, float hitDistance,
                               Engine::Rgba color, float duration = 0.0f);
    static void DrawCapsuleCast(Engine::Vec3 point1, Engine::Vec3 point2, float radius,
                                Engine::Vec3 direction, float hitDistance, Engine::Rgba color,
                                float duration = 0.0f);
    static void DrawCube(Engine::Vec3 center, Engine::Vec3 size, Engine::Rgba color, float duration = 0.0f);
    static void DrawWireCube(Engine::Vec3 center, Engine::Vec3 size, Engine::Rgba color,
                             float duration = 0.0f);
    static void DrawSphere(Engine::Vec3 center, float radius, Engine::Rgba color, float duration = 0.0f);
    static void DrawWireSphere(Engine::Vec3 center, float radius, Engine::Rgba color, float duration = 0.0f);

    void OnDebugDraw() override;

protected:
    void OnDestroy() override;

private:
    static void Enqueue(const DrawData& data);
    static void DrawOne(const DrawData& d);

    static inline Engine::Ref<GizmosDrawer> drawer;
};

}  // namespace Util
