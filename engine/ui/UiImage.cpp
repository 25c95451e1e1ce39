/*
 * Draws an image in one of three ways: cut to a fill amount, stretched as one quad, or sliced into
 * up to nine quads. The sprite is looked up again on each draw, and a missing one becomes a plain
 * quad without texture. A material's threshold takes the fill path whatever the image type is.
 */
#include "engine/ui/UiImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace Engine {

void UiImage::Draw(UiDrawContext& context) {
    UiBox box = Box(context);
    Vec4 tint = TintedColour(context);
    std::shared_ptr<const SpriteSheet> sheet = SpriteSheet::Find(sprite.sheet);
    const Sprite* s = sheet ? sheet->Get(sprite.index) : nullptr;
    std::shared_ptr<const Texture> texture = s ? sheet->GetTexture() : nullptr;
    Sprite whole;
    if (s == nullptr) s = &whole;

    static const int32_t threshold = UiMaterial::PropertyToId(UiMaterial::kThresholdProperty);
    bool thresholded = material && material->HasProperty(threshold);
    if (type == ImageType::Filled || thresholded) {
        float amount = type == ImageType::Filled ? Clamp01(fillAmount) : 1.0f;
        // The smaller limit wins: a fillAmount of 0.8 with a threshold of 0.5 shows half.
        if (thresholded) amount = std::min(amount, Clamp01(material->GetFloat(threshold)));
        if (amount <= 0.0f) return;
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Vec2 min = box.min, max = box.max;
        Vec2 uvTL = s->uvTopLeft, uvBR = s->uvBottomRight;
        float length = box.max[axis] - box.min[axis];
        // The uv axis for y runs downward: the bottom of the box is uvBR.y.
        float uvStart = axis == 0 ? s->uvTopLeft.x : s->uvBottomRight.y;
        float uvEnd = axis == 0 ? s->uvBottomRight.x : s->uvTopLeft.y;
        if (!fillFromEnd) {
            // Box and uv are cut by the same share, so the picture is cropped, not squeezed: a box
            // from 0 to 200 at 0.25 ends at 50, or starts at 150 when filled from the end.
            max[axis] = box.min[axis] + length * amount;
            float uv = uvStart + (uvEnd - uvStart) * amount;
            if (axis == 0)
                uvBR.x = uv;
            else
                uvTL.y = uv;
        } else {
            min[axis] = box.max[axis] - length * amount;
            float uv = uvEnd - (uvEnd - uvStart) * amount;
            if (axis == 0)
                uvTL.x = uv;
            else
                uvBR.y = uv;
        }
        AddQuad(context, min, max, uvTL, uvBR, tint, texture);
        return;
    }
    if (type == ImageType::Simple || s->border == Vec4(0.0f) || s == &whole) {
        AddQuad(context, box.min, box.max, s->uvTopLeft, s->uvBottomRight, tint, texture);
        return;
    }
    // Sliced: three columns and three rows; the corners keep their size.
    Vec4 b = s->border / std::max(pixelsPerUnit, 1e-4f);  // left, bottom, right, top in canvas units
    // Borders too big for the box shrink together: 30 left and 30 right in a width of 40 give
    // 40/60, so each becomes 20. The 1e-4 floor avoids dividing by zero when an axis has no
    // border.
    float scale =
        std::min({1.0f, box.Width() / std::max(b.x + b.z, 1e-4f), box.Height() / std::max(b.y + b.w, 1e-4f)});
    b *= scale;
    float xs[4] = {box.min.x, box.min.x + b.x, box.max.x - b.z, box.max.x};
    float ys[4] = {box.min.y, box.min.y + b.y, box.max.y - b.w, box.max.y};
    Vec2 uvSize = s->uvBottomRight - s->uvTopLeft;
    // The uv cuts use the border in sprite pixels, unaffected by the scaling above: 16 of 64
    // pixels is a quarter of the uv width.
    float us[4] = {s->uvTopLeft.x, s->uvTopLeft.x + uvSize.x * s->border.x / s->pixelSize.x,
                   s->uvBottomRight.x - uvSize.x * s->border.z / s->pixelSize.x, s->uvBottomRight.x};
    // v runs downward: row 0 (bottom) uses the sprite's bottom.
    float vs[4] = {s->uvBottomRight.y, s->uvBottomRight.y - uvSize.y * s->border.y / s->pixelSize.y,
                   s->uvTopLeft.y + uvSize.y * s->border.w / s->pixelSize.y, s->uvTopLeft.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Skips cells without area, such as the column of a zero border.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            AddQuad(context, Vec2(xs[col], ys[row]), Vec2(xs[col + 1], ys[row + 1]),
                    Vec2(us[col], vs[row + 1]), Vec2(us[col + 1], vs[row]), tint, texture);
        }
    }
}

}  // namespace Engine
