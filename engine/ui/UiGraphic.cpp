#include "engine/ui/UiGraphic.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace Engine {

UiRect& UiGraphic::Rect() {
    return UiRect::Of(Object());
}

void UiGraphic::AddQuad(UiDrawContext& context, Vec2 min, Vec2 max, Vec2 uvTopLeft, Vec2 uvBottomRight,
                        Vec4 colour, const std::shared_ptr<const Texture>& texture) {
    const Transform& t = GetTransform();
    Vec2 corners[4] = {
        Vec2(t.LocalToWorld(Vec3(min.x, min.y, 0.0f))), Vec2(t.LocalToWorld(Vec3(min.x, max.y, 0.0f))),
        Vec2(t.LocalToWorld(Vec3(max.x, max.y, 0.0f))), Vec2(t.LocalToWorld(Vec3(max.x, min.y, 0.0f)))};
    Vec2 uvs[4] = {Vec2(uvTopLeft.x, uvBottomRight.y), uvTopLeft, Vec2(uvBottomRight.x, uvTopLeft.y),
                   uvBottomRight};
    context.batch.AddQuad(corners, uvs, colour, texture, context.clip);
}

}  // namespace Engine
