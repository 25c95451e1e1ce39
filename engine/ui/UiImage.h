#pragma once
// A sprite, or a flat colour when no sprite is set, stretched over the element's
// rectangle. Sliced images keep the sprite's borders unstretched (panels with
// round corners); filled images show only part of it (bars, timers), and so
// does any image whose material carries a "_Thres" fill threshold (gauges).

#include "engine/scene/Fields.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiMaterial.h"

#include <cstdint>
#include <memory>

namespace Engine {

enum class ImageType : int32_t { Simple, Sliced, Filled };
enum class FillMethod : int32_t { Horizontal, Vertical };

template <>
struct EnumNames<ImageType> {
    static constexpr EnumEntry entries[] = {{0, "Simple"}, {1, "Sliced"}, {2, "Filled"}};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr EnumEntry entries[] = {{0, "Horizontal"}, {1, "Vertical"}};
};

class UiImage : public UiGraphic {
public:
    SpriteRef sprite;
    ImageType type = ImageType::Simple;
    float pixelsPerUnit = 1.0f;  // Sliced: sprite pixels per canvas unit of border
    FillMethod fillMethod = FillMethod::Horizontal;
    bool fillFromEnd = false;              // Filled: grow from the right / top instead of the left / bottom
    float fillAmount = 1.0f;               // Filled: 0..1 of the rectangle shown
    std::shared_ptr<UiMaterial> material;  // null: none (set from code)

    template <class V>
    void Fields(V& v) {
        v("sprite", sprite);
        v("colour", colour);
        v("raycastTarget", raycastTarget);
        v("imageType", type);
        v("pixelsPerUnit", pixelsPerUnit);
        v("fillMethod", fillMethod);
        v("fillFromEnd", fillFromEnd);
        v("fillAmount", fillAmount);
    }

    void Draw(UiDrawContext& context) override;
};

}  // namespace Engine
