/*
 * Keeps a line's points within checked bounds and, when drawn, turns them into a ribbon for the
 * render queue. Submit brings the points to world space, closes the loop if asked, appends the
 * ribbon's geometry and then ends it as one draw with its state and depth.
 */
#include "engine/render/LineStrip.h"

#include "engine/render/RenderQueue.h"
#include "engine/render/detail/Ribbon.h"
#include "engine/scene/SceneObject.h"

#include <stdexcept>
#include <string>

namespace Engine {
namespace {

void CheckIndex(const LineStrip& line, int32_t index) {
    if (index < 0 || index >= line.PositionCount()) {
        throw std::out_of_range("LineStrip on '" + line.Object().Name() + "': position " +
                                std::to_string(index) + " of " + std::to_string(line.PositionCount()));
    }
}

}  // namespace

void LineStrip::SetPositionCount(int32_t count) {
    // A negative count empties the line instead of becoming a huge size_t.
    positions.resize(static_cast<size_t>(std::max(0, count)));
}

void LineStrip::SetPosition(int32_t index, Vec3 position) {
    CheckIndex(*this, index);
    positions[static_cast<size_t>(index)] = position;
}

Vec3 LineStrip::GetPosition(int32_t index) const {
    CheckIndex(*this, index);
    return positions[static_cast<size_t>(index)];
}

void LineStrip::Submit(RenderQueue& queue, const RenderView& view) {
    if (positions.size() < 2) return;
    std::vector<Vec3> world;
    // One spare place for the point that closes a loop.
    world.reserve(positions.size() + 1);
    const Transform& t = GetTransform();
    for (Vec3 p : positions)
        world.push_back(useWorldSpace ? p : t.LocalToWorld(p));
    if (loop) world.push_back(world.front());
    const Rgba& c = material.colour;
    Vec4 colour(c.r, c.g, c.b, c.a);
    AppendRibbon(queue, view, world, RibbonStyle{startWidth, endWidth, colour, colour});
    // The draw's depth is taken halfway between the ends; in a loop both ends are the first point.
    Vec3 mid = (world.front() + world.back()) * 0.5f;
    DrawState state{DrawKind::Ribbon, false, material.blend, true, MaterialTexture(material)};
    queue.EndDynamic(state, view.Depth(mid));
}

}  // namespace Engine
