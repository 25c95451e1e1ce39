/*
 * Turns static draw requests into DrawData records held by one shared component and renders them
 * in OnDebugDraw. The public Draw methods fill in the fields their shape uses and go through
 * Enqueue, which creates the component on demand. A pass draws the queue, ages each record by the
 * frame's delta and keeps those with time left for the next pass. Casts are stored as start,
 * direction and distance, and their end is worked out only while drawing.
 */
#include "devtools/GizmosDrawer.h"

#include "engine/render/DebugDraw.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace Util {
namespace {

using Engine::DebugDraw;
using Engine::Vec3;

// The debug pass draws lines only: solid shapes get extra lines so they read as filled.
void SolidBox(Vec3 centre, Vec3 size, Engine::Rgba colour) {
    DebugDraw::WireBox(centre, size, colour);
    const Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        // a and b are the two axes that span the face: axis 1 gives a = 2 and b = 0. Three axes,
        // two sides and two diagonals add twelve lines to the box.
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        for (float side : {-1.0f, 1.0f}) {
            // Both diagonals of the face.
            for (float s : {-1.0f, 1.0f}) {
                Vec3 from(0.0f), to(0.0f);
                from[axis] = to[axis] = side * h[axis];
                // With half extents of 1, s = -1 runs from (-1, 1) to (1, -1) in (a, b) and s = 1
                // from (-1, -1) to (1, 1), so the two cross at the face's centre.
                from[a] = -h[a];
                to[a] = h[a];
                from[b] = -s * h[b];
                to[b] = s * h[b];
                DebugDraw::Line(centre + from, centre + to, colour);
            }
        }
    }
}

// A record with what every shape has; the caller adds its own measures.
DrawData Shape(DrawShape shape, Vec3 start, Engine::Rgba color, float duration) {
    DrawData d;
    d.shape = shape;
    d.start = start;
    d.color = color;
    d.duration = duration;
    return d;
}

void SolidSphere(Vec3 centre, float radius, Engine::Rgba colour) {
    DebugDraw::WireSphere(centre, radius, colour);
    // The inner sphere at half the radius is what tells a solid sphere from a wire one.
    DebugDraw::WireSphere(centre, radius * 0.5f, colour);
}

}  // namespace

GizmosDrawer& GizmosDrawer::Instance() {
    // OnDestroy clears the reference, so the first request after the drawer is destroyed makes a
    // new one.
    if (!drawer) drawer = &Engine::CreateObject("GizmosDrawer").AddComponent<GizmosDrawer>();
    return *drawer;
}

void GizmosDrawer::Enqueue(const DrawData& data) {
    // Tested before Instance(), so a request made while debug drawing is off does not create the
    // object either.
    if (!DebugDraw::Enabled()) return;
    Instance().queue.push_back(data);
}

void GizmosDrawer::DrawBoxCast(Vec3 start, Vec3 direction, Vec3 halfExtent, float hitDistance,
                               Engine::Rgba color, float duration) {
    DrawData d = Shape(DrawShape::BoxCast, start, color, duration);
    d.direction = direction;
    // The record holds full sizes: a half extent of 0.5 is stored as 1.
    d.size = halfExtent * 2.0f;
    d.hitDistance = hitDistance;
    Enqueue(d);
}

void GizmosDrawer::DrawSphereCast(Vec3 origin, float radius, Vec3 direction, float hitDistance,
                                  Engine::Rgba color, float duration) {
    DrawData d = Shape(DrawShape::SphereCast, origin, color, duration);
    d.radius = radius;
    d.direction = direction;
    d.hitDistance = hitDistance;
    Enqueue(d);
}

void GizmosDrawer::DrawCapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, float hitDistance,
                                   Engine::Rgba color, float duration) {
    // start is the midpoint between the two end points, so the travel line runs from centre to
    // centre while the spheres are placed from point1 and point2.
    DrawData d = Shape(DrawShape::CapsuleCast, (point1 + point2) * 0.5f, color, duration);
    d.point1 = point1;
    d.point2 = point2;
    d.radius = radius;
    d.direction = direction;
    d.hitDistance = hitDistance;
    Enqueue(d);
}

void GizmosDrawer::DrawCube(Vec3 center, Vec3 size, Engine::Rgba color, float duration) {
    DrawData d = Shape(DrawShape::Cube, center, color, duration);
    d.size = size;
    Enqueue(d);
}

void GizmosDrawer::DrawWireCube(Vec3 center, Vec3 size, Engine::Rgba color, float duration) {
    DrawData d = Shape(DrawShape::WireCube, center, color, duration);
    d.size = size;
    Enqueue(d);
}

void GizmosDrawer::DrawSphere(Vec3 center, float radius, Engine::Rgba color, float duration) {
    DrawData d = Shape(DrawShape::Sphere, center, color, duration);
    d.radius = radius;
    Enqueue(d);
}

void GizmosDrawer::DrawWireSphere(Vec3 center, float radius, Engine::Rgba color, float duration) {
    DrawData d = Shape(DrawShape::WireSphere, center, color, duration);
    d.radius = radius;
    Enqueue(d);
}

void GizmosDrawer::DrawOne(const DrawData& d) {
    // The direction is used at its given length: (0, 0, 2) with a hitDistance of 3 ends 6 units
    // away, so callers need a unit direction for hitDistance to be a true distance. Shapes that
    // are not casts ignore end.
    const Vec3 end = d.start + d.direction * d.hitDistance;
    switch (d.shape) {
        case DrawShape::BoxCast:
            DebugDraw::Line(d.start, end, d.color);
            DebugDraw::WireBox(end, d.size, d.color);
            break;
        case DrawShape::SphereCast:
            DebugDraw::Line(d.start, end, d.color);
            DebugDraw::WireSphere(end, d.radius, d.color);
            break;
        case DrawShape::CapsuleCast: {
            const Vec3 travel = d.direction * d.hitDistance;
            DebugDraw::WireSphere(d.point1, d.radius, d.color);
            DebugDraw::WireSphere(d.point2, d.radius, d.color);
            DebugDraw::Line(d.start, end, d.color);
            DebugDraw::WireSphere(d.point1 + travel, d.radius, d.color);
            DebugDraw::WireSphere(d.point2 + travel, d.radius, d.color);
            break;
        }
        case DrawShape::Cube:
            SolidBox(d.start, d.size, d.color);
            break;
        case DrawShape::WireCube:
            DebugDraw::WireBox(d.start, d.size, d.color);
            break;
        case DrawShape::Sphere:
            SolidSphere(d.start, d.radius, d.color);
            break;
        case DrawShape::WireSphere:
            DebugDraw::WireSphere(d.start, d.radius, d.color);
            break;
    }
}

void GizmosDrawer::OnDebugDraw() {
    const float dt = Engine::Time::Delta();
    for (DrawData& d : queue) {
        DrawOne(d);
        // Ageing comes after drawing, which is why a duration of 0 still shows once. With a delta
        // of 0.02, a duration of 0.05 is drawn with 0.05, 0.03 and 0.01 left, then dropped.
        d.duration -= dt;
        if (d.duration > 0.0f) remaining.push_back(d);
    }
    // Swapping and then clearing keeps the memory of both vectors for later passes, and leaves
    // remaining empty as the next pass expects.
    queue.swap(remaining);
    remaining.clear();
}

void GizmosDrawer::OnDestroy() {
    // Another GizmosDrawer, such as one placed in a scene, can be destroyed without dropping the
    // shared one.
    if (drawer.Get() == this) drawer = nullptr;
}

}  // namespace Util
