#include "engine/ui/UiText.h"

#include "engine/ui/Font.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/UiRect.h"

namespace Engine {

float UiText::SpriteAspect(const std::string& sheet, int32_t index) {
    std::shared_ptr<const SpriteSheet> s = SpriteSheet::Find(sheet);
    const Sprite* sprite = s ? s->Get(index) : nullptr;
    return sprite ? sprite->Aspect() : -1.0f;
}

TextLayoutResult UiText::Layout() {
    std::shared_ptr<const Font> f = Font::Load(font);
    if (!f) return {};
    UiBox box = Rect().Rect();
    TextStyle style{fontSize, alignment, wrap, lineSpacing};
    return LayoutText(text, *f, style, box.min, box.max, &UiText::SpriteAspect);
}

void UiText::Draw(UiDrawContext& context) {
    if (text.empty()) return;
    std::shared_ptr<const Font> f = Font::Load(font);
    if (!f) return;
    TextLayoutResult layout = Layout();
    Vec4 tint = TintedColour(context);
    for (const PlacedItem& item : layout.items) {
        if (!item.isSprite) {
            AddQuad(context, item.min, item.max, item.uvTopLeft, item.uvBottomRight, tint, f->Atlas());
            continue;
        }
        std::shared_ptr<const SpriteSheet> sheet = SpriteSheet::Find(item.sheet);
        const Sprite* s = sheet ? sheet->Get(item.spriteIndex) : nullptr;
        if (s == nullptr) continue;
        // Icons keep their own colours; only the alpha follows the text.
        AddQuad(context, item.min, item.max, s->uvTopLeft, s->uvBottomRight, Vec4(1.0f, 1.0f, 1.0f, tint.a),
                sheet->GetTexture());
    }
}

}  // namespace Engine
