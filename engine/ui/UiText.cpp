/*
 * Turns a label's text into placed glyphs and icons and adds them to the overlay as quads. Layout
 * and Draw both go through LayoutIn, which lays out again only when an input differs from the copy
 * kept in laidOut_. Placed icons carry just a sheet name and index, so Draw looks the sprite up
 * each time.
 */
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

// The font is compared by address and the sizes exactly, so the smallest change of the rectangle
// makes a new layout.
bool UiText::LaidOutFrom(const Font* f, const TextStyle& style, Vec2 min, Vec2 max) const {
    const LayoutInput& in = laidOut_;
    return in.font == f && in.text == text && in.style.size == style.size &&
           in.style.alignment == style.alignment && in.style.wrap == style.wrap &&
           in.style.lineSpacing == style.lineSpacing && in.min == min && in.max == max;
}

void UiText::Reserve(size_t chars) {
    text.reserve(chars);
    // LayoutIn copies the text here, so this string needs the same room as the label's own.
    laidOut_.text.reserve(chars);
    layout_.items.reserve(chars);
}

void UiText::OnEdited() {
    // Every placed item comes from at least one byte of the text.
    Reserve(text.size());
}

const TextLayoutResult& UiText::Layout() {
    std::shared_ptr<const Font> f = Font::Load(font);
    return LayoutIn(f.get(), Rect().Rect());
}

const TextLayoutResult& UiText::LayoutIn(const Font* f, const UiBox& box) {
    const TextStyle style{fontSize, alignment, wrap, lineSpacing};
    if (LaidOutFrom(f, style, box.min, box.max)) return layout_;
    laidOut_.text = text;
    laidOut_.font = f;
    laidOut_.style = style;
    laidOut_.min = box.min;
    laidOut_.max = box.max;
    if (f) {
        LayoutText(text, *f, style, box.min, box.max, &UiText::SpriteAspect, layout_);
    } else {
        // The null font is recorded above as an input, so a font found later differs from it and
        // the text is laid out then. Clearing keeps the reserved room.
        layout_.items.clear();
        layout_.lineCount = 0;
        layout_.size = Vec2(0.0f);
    }
    return layout_;
}

void UiText::Draw(UiDrawContext& context) {
    if (text.empty()) return;
    std::shared_ptr<const Font> f = Font::Load(font);
    if (!f) return;
    const TextLayoutResult& layout = LayoutIn(f.get(), Box(context));
    Vec4 tint = TintedColour(context);
    for (const PlacedItem& item : layout.items) {
        if (!item.isSprite) {
            AddQuad(context, item.min, item.max, item.uvTopLeft, item.uvBottomRight, tint, f->Atlas());
            continue;
        }
        std::shared_ptr<const SpriteSheet> sheet = SpriteSheet::Find(item.sheet);
        const Sprite* s = sheet ? sheet->Get(item.spriteIndex) : nullptr;
        // An icon whose sheet or index is not found is skipped; the other items keep their places.
        if (s == nullptr) continue;
        // Icons keep their own colours; only the alpha follows the text.
        AddQuad(context, item.min, item.max, s->uvTopLeft, s->uvBottomRight, Vec4(1.0f, 1.0f, 1.0f, tint.a),
                sheet->GetTexture());
    }
}

}  // namespace Engine
