#pragma once
// A view of the scene. Left-handed: the camera looks along its transform's
// forward (+z) with its up (+y) up. Screen positions are pixels with (0, 0) at
// the bottom left of the screen; the viewport is a part of the screen given in
// fractions of its size.

#include "engine/math/Math.h"
#include "engine/render/Ray.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <vector>

namespace Engine {

enum class Projection : int32_t { Perspective, Orthographic };
enum class ClearMode : int32_t {
    Colour,     // background colour and depth
    DepthOnly,  // draw over the cameras before it
    Nothing,
};

template <>
struct EnumNames<Projection> {
    static constexpr EnumEntry entries[] = {{0, "Perspective"}, {1, "Orthographic"}};
};
template <>
struct EnumNames<ClearMode> {
    static constexpr EnumEntry entries[] = {{0, "Colour"}, {1, "DepthOnly"}, {2, "Nothing"}};
};

class Camera : public Component {
public:
    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f;      // degrees, vertical
    float orthographicSize = 5.0f;  // scene units from the centre to the top edge
    float nearClip = 0.3f;          // scene units
    float farClip = 1000.0f;        // scene units
    Rgba background{0.53f, 0.75f, 0.93f, 1.0f};
    ClearMode clear = ClearMode::Colour;
    uint32_t cullingMask = 0xffffffffu;  // bit n set: objects on layer n are drawn
    int32_t depth = 0;                   // cameras draw in increasing depth
    Vec2 viewportPosition{0.0f};         // bottom-left corner, fraction of the screen
    Vec2 viewportSize{1.0f};             // fraction of the screen

    template <class V>
    void Fields(V& v) {
        v("projection", projection);
        v("fieldOfView", fieldOfView);
        v("orthographicSize", orthographicSize);
        v("nearClip", nearClip);
        v("farClip", farClip);
        v("background", background);
        v("clear", clear);
        v("cullingMask", cullingMask);
        v("depth", depth);
        v("viewportPosition", viewportPosition);
        v("viewportSize", viewportSize);
    }

    // The viewport in screen pixels: x, y of its bottom-left corner, width, height.
    Vec4 PixelRect() const;
    float Aspect() const;
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    // The ray from the camera through a screen pixel. Perspective rays start on the
    // near plane and fan out; orthographic ones are parallel to the forward axis.
    Ray RayFromScreen(Vec2 screenPixel) const;
    // Screen pixel of a world point (x, y) and its distance in front of the camera
    // along the forward axis (z, scene units; negative behind the camera).
    Vec3 ProjectToScreen(Vec3 world) const;
    bool Draws(int layer) const { return (cullingMask >> layer) & 1u; }

    // The camera of the active scene tagged "MainCamera", else the active camera
    // with the lowest depth; null when there is none.
    static Camera* Main();
    // Active, enabled cameras of a scene in drawing order (depth, then creation).
    static void AllInOrder(const Scene& scene, std::vector<Camera*>& out);
};

}  // namespace Engine
