/*
 * Gives drawing elements their rect and turns quads in local space into world-space quads for the
 * overlay batch.
 */
#include "engine/ui/UiGraphic.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace Engine {

UiRect& UiGraphic::Rect() {
    return UiRect::Of(Object());
}

void UiGraphic::AddQuad(UiDrawContext& context, Vec2 min, Vec2 max, Vec2 uvTopLeft, Vec2 uvBottomRight,
                        Vec4 colour, const std::shared_ptr<const Texture>& texture) {
    if (colour.a <= 0.0f) return;  // the batch leaves it out: not worth placing
    const Mat4& world = GetTransform().LocalToWorldMatrix();
    auto place = [&](float x, float y) { return Vec2(world * Vec4(x, y, 0.0f, 1.0f)); };
    // Corners run bottom left, top left, top right, bottom right. The uvs below keep that order,
    // and since v runs downward, the bottom corners take uvBottomRight.y.
    Vec2 corners[4] = {place(min.x, min.y), place(min.x, max.y), place(max.x, max.y), place(max.x, min.y)};
    Vec2 uvs[4] = {Vec2(uvTopLeft.x, uvBottomRight.y), uvTopLeft, Vec2(uvBottomRight.x, uvTopLeft.y),
                   uvBottomRight};
    context.batch.AddQuad(corners, uvs, colour, texture, context.clip);
}

}  // namespace Engine
