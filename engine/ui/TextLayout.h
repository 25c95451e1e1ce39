#pragma once
// Places the characters and inline icons of a text in a rectangle: line breaks
// at "\n", word wrapping at spaces when asked, alignment, and inline sprite tags
// <sprite="Sheet" index=N> that take the place of a character one em high
// (width from the sprite's aspect). Other '<' text is drawn as written.
// Pure: no GPU, testable with the real font.

#include "engine/math/Math.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class Font;

enum class TextAlignment : int32_t {
    UpperLeft,
    UpperCentre,
    UpperRight,
    MiddleLeft,
    MiddleCentre,
    MiddleRight,
    LowerLeft,
    LowerCentre,
    LowerRight,
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr EnumEntry entries[] = {{0, "UpperLeft"},  {1, "UpperCentre"},  {2, "UpperRight"},
                                            {3, "MiddleLeft"}, {4, "MiddleCentre"}, {5, "MiddleRight"},
                                            {6, "LowerLeft"},  {7, "LowerCentre"},  {8, "LowerRight"}};
};

struct TextStyle {
    float size = 36.0f;  // canvas units per em
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;  // multiplies the font's line height
};

struct PlacedItem {
    bool isSprite = false;
    uint32_t codepoint = 0;  // characters
    std::string sheet;       // sprites
    int32_t spriteIndex = 0;
    Vec2 min{0.0f}, max{0.0f};                  // quad in the rectangle's space (y up)
    Vec2 uvTopLeft{0.0f}, uvBottomRight{0.0f};  // characters: atlas coordinates
    int line = 0;
};

struct TextLayoutResult {
    std::vector<PlacedItem> items;
    int lineCount = 0;
    Vec2 size{0.0f};  // width of the widest line, height of all lines
};

// Aspect (width / height) of an inline sprite, or a negative value when the
// sheet or index does not exist (the tag is then drawn as text).
using SpriteAspect = std::function<float(const std::string& sheet, int32_t index)>;

// `boxMin`/`boxMax`: the rectangle, y up.
TextLayoutResult LayoutText(const std::string& text, const Font& font, const TextStyle& style, Vec2 boxMin,
                            Vec2 boxMax, const SpriteAspect& spriteAspect);
// The same into `out`, whose storage is reused: laying out again allocates
// nothing once it and the layout's own lists have grown large enough.
void LayoutText(const std::string& text, const Font& font, const TextStyle& style, Vec2 boxMin, Vec2 boxMax,
                const SpriteAspect& spriteAspect, TextLayoutResult& out);

}  // namespace Engine
