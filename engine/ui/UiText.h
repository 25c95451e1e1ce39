#pragma once
// A text label: TrueType glyphs from the font in content/fonts, laid out in the
// element's rectangle, with inline <sprite="Sheet" index=N> icons drawn from
// the named sprite sheet. Texts do not catch the pointer unless asked to, so a
// button's label lets presses through to the button.

#include "engine/scene/Fields.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiGraphic.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class Font;

class UiText : public UiGraphic {
public:
    UiText() { raycastTarget = false; }

    std::string text;
    std::string font = "fonts/DejaVuSans.ttf";  // resource path
    float fontSize = 36.0f;                     // canvas units per em
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;  // multiplies the font's line height

    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("font", font);
        v("fontSize", fontSize);
        v("colour", colour);
        v("alignment", alignment);
        v("wrap", wrap);
        v("lineSpacing", lineSpacing);
        v("raycastTarget", raycastTarget);
    }

    // Into the text's own storage: no allocation when it has room.
    void SetText(std::string_view t) { text.assign(t); }
    // Room for texts of up to `chars` bytes, set and laid out without
    // allocating: for a label filled at a moment that must not allocate.
    void Reserve(size_t chars);
    const std::string& GetText() const { return text; }
    // The text laid out in the current rectangle (what Draw draws). Kept until
    // the text, its font, style or rectangle change: most labels stay the same
    // for many frames, and laying out allocates.
    const TextLayoutResult& Layout();

    void Draw(UiDrawContext& context) override;
    // Makes room for laying the loaded text out, so that a label first shown
    // during a race lays out without allocating.
    void OnEdited() override;

    // Aspect of a sprite of a named sheet, negative when there is none.
    static float SpriteAspect(const std::string& sheet, int32_t index);

private:
    // What the kept layout was made from.
    struct LayoutInput {
        std::string text;
        const Font* font = nullptr;
        TextStyle style;
        Vec2 min{0.0f}, max{0.0f};
    };
    bool LaidOutFrom(const Font* f, const TextStyle& style, Vec2 min, Vec2 max) const;
    const TextLayoutResult& LayoutIn(const Font* f, const UiBox& box);

    LayoutInput laidOut_;
    TextLayoutResult layout_;
};

}  // namespace Engine
