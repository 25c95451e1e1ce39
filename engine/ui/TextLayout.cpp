/*
 * Lays out text with inline sprites in a box and lists the quads to draw. LayoutText runs three
 * steps: Tokenise turns UTF-8 into characters, sprites and newlines, BreakLines groups them into
 * lines, and a last pass aligns the lines and places the items. Widths are measured in em and
 * multiplied by the text size at the end. The lines hold pointers into the token list, and both
 * live in one Scratch that the next layout overwrites, so the result copies what it needs.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"

#include <algorithm>
#include <cctype>

namespace Engine {
namespace {

constexpr float kSpritePad = 0.05f;  // em of space on each side of an inline sprite

// A Char uses `codepoint`; a Sprite uses `sheet`, `index` and `aspect`, its width over its height.
struct Token {
    enum Kind { Char, Sprite, Newline } kind = Char;
    uint32_t codepoint = 0;
    std::string sheet;
    int32_t index = 0;
    float aspect = 1.0f;
    bool IsSpace() const { return kind == Char && codepoint == ' '; }
};

// Decodes one UTF-8 sequence at `i` (advancing it); malformed bytes give '?'.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The lead byte's high bits tell how many bytes follow: none for 0xxxxxxx, one for 110, two
    // for 1110, three for 11110. Any other lead, such as a stray continuation byte, gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
    // The second test catches a sequence cut off by the end of the string before its bytes are
    // read.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return '?';
    }
    // The mask strips the length bits from the lead byte. For E2 82 AC it leaves 2; the next bytes
    // make that 0x82 and then 0x20AC, the euro sign.
    uint32_t cp = extra == 0 ? c : c & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = byte(i + static_cast<size_t>(k));
        if ((next & 0xc0) != 0x80) {
            // Moves on by one byte only, so that a good character right after a broken lead byte
            // is still decoded.
            ++i;
            return '?';
        }
        cp = (cp << 6) | (next & 0x3f);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// Reads `<sprite="Name" index=N>` (also `<sprite=Name index="N">`) starting at `i`.
bool ParseSpriteTag(const std::string& s, size_t i, size_t& end, std::string& sheet, int32_t& index) {
    const std::string open = "<sprite";
    if (s.compare(i, open.size(), open) != 0) return false;
    // Takes the first '>' even inside quotes, so a sheet name cannot contain one.
    size_t close = s.find('>', i);
    if (close == std::string::npos) return false;
    std::string body = s.substr(i + open.size(), close - i - open.size());
    auto readValue = [&](size_t& k) {
        std::string v;
        if (k < body.size() && body[k] == '"') {
            size_t q = body.find('"', k + 1);
            // An unclosed quote leaves `k` on the quote mark. The attribute loop then finds no
            // valid name there and refuses the tag.
            if (q == std::string::npos) return std::string();
            v = body.substr(k + 1, q - k - 1);
            k = q + 1;
        } else {
            while (k < body.size() && body[k] != ' ')
                v += body[k++];
        }
        return v;
    };
    size_t k = 0;
    sheet.clear();
    index = 0;
    if (k < body.size() && body[k] == '=') {
        ++k;
        sheet = readValue(k);
    }
    while (k < body.size()) {
        if (body[k] == ' ') {
            ++k;
            continue;
        }
        size_t eq = body.find('=', k);
        if (eq == std::string::npos) return false;
        std::string name = body.substr(k, eq - k);
        k = eq + 1;
        std::string value = readValue(k);
        if (name == "index") {
            if (value.empty() || !std::all_of(value.begin(), value.end(), ::isdigit)) return false;
            index = std::stoi(value);
        } else if (name == "name") {
            // A name attribute replaces a sheet given right after "<sprite", as it is read later.
            sheet = value;
        } else {
            return false;
        }
    }
    if (sheet.empty()) return false;
    // `end` is set on success alone, while `sheet` and `index` may be changed by a tag that fails.
    end = close + 1;
    return true;
}

void Tokenise(const std::string& text, const SpriteAspect& spriteAspect, std::vector<Token>& tokens) {
    tokens.clear();
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            tokens.push_back(Token{Token::Newline, 0, {}, 0, 1.0f});
            ++i;
            continue;
        }
        if (text[i] == '<') {
            size_t end = 0;
            std::string sheet;
            int32_t index = 0;
            if (ParseSpriteTag(text, i, end, sheet, index)) {
                // Without a callback, or when it returns a negative aspect, the tag is not
                // replaced: its '<' falls through and the markup shows as ordinary text.
                float aspect = spriteAspect ? spriteAspect(sheet, index) : -1.0f;
                if (aspect >= 0.0f) {
                    tokens.push_back({Token::Sprite, 0, sheet, index, aspect});
                    i = end;
                    continue;
                }
            }
        }
        uint32_t cp = NextCodepoint(text, i);
        // Dropping '\r' makes a Windows line end count as one newline. A tab becomes a single
        // space, so it can also be a place to break.
        if (cp == '\r') continue;
        if (cp == '\t') cp = ' ';
        tokens.push_back(Token{Token::Char, cp, {}, 0, 1.0f});
    }
}

float Advance(const Token& t, const Font& font) {
    // A sprite is one em high, so its aspect is its width in em: an aspect of 2 advances 2.1 em
    // with the padding.
    if (t.kind == Token::Sprite) return t.aspect + 2.0f * kSpritePad;
    return font.GetGlyph(t.codepoint).advance;
}

// `previous` is null at the start of a line. Kerning applies between two characters only, not next
// to a sprite.
float Kern(const Token* previous, const Token& t, const Font& font) {
    if (previous == nullptr || previous->kind != Token::Char || t.kind != Token::Char) return 0.0f;
    return font.Kerning(previous->codepoint, t.codepoint);
}

using Line = std::vector<const Token*>;

// Width in em, trailing spaces left out.
float LineWidth(const Line& line, const Font& font) {
    size_t n = line.size();
    // Trailing spaces are skipped so that they do not shift centred or right-aligned text.
    while (n > 0 && line[n - 1]->IsSpace())
        --n;
    float w = 0.0f;
    for (size_t i = 0; i < n; ++i)
        w += Advance(*line[i], font) + Kern(i ? line[i - 1] : nullptr, *line[i], font);
    return w;
}

// Lines kept between layouts with their storage: the first `count` are in use.
struct Lines {
    std::vector<Line> lines;
    size_t count = 0;

    void Clear() { count = 0; }
    Line& Back() { return lines[count - 1]; }
    Line& Add() {
        // Grows only when no stored line is left; clearing a reused line keeps its capacity.
        // Growing can move the lines, so references from Back or an earlier Add do not outlast
        // this call.
        if (count == lines.size()) lines.emplace_back();
        Line& line = lines[count++];
        line.clear();
        return line;
    }
};

// The first Add means that empty text still gives one line, and LayoutText relies on a count of at
// least 1. `tokens` must not change while `lines` is in use.
void BreakLines(const std::vector<Token>& tokens, const Font& font, bool wrap, float maxWidthEm,
                Lines& lines) {
    lines.Clear();
    lines.Add();
    for (const Token& t : tokens) {
        Line& line = lines.Back();
        if (t.kind == Token::Newline) {
            lines.Add();
            continue;
        }
        if (wrap && !line.empty()) {
            float width = LineWidth(line, font) + Advance(t, font) + Kern(line.back(), t, font);
            // A space does not cause a break and may hang over the edge. When the 'e' of "go one"
            // does not fit, the cut is 3: "go " stays and is trimmed to "go", and "on" moves down
            // to be joined by the 'e'.
            if (width > maxWidthEm && !t.IsSpace()) {
                // Break after the last space; a word longer than the line breaks where it is.
                auto space =
                    std::find_if(line.rbegin(), line.rend(), [](const Token* x) { return x->IsSpace(); });
                // `line` stays valid: Add may grow the list, so the cut is taken first.
                const size_t cut =
                    space != line.rend() ? static_cast<size_t>(space.base() - line.begin()) : line.size();
                // The line is remembered by index, because Add may move the list and leave `line`
                // dangling.
                const size_t index = lines.count - 1;
                Line& next = lines.Add();
                Line& broken = lines.lines[index];
                next.assign(broken.begin() + static_cast<std::ptrdiff_t>(cut), broken.end());
                broken.resize(cut);
                while (!broken.empty() && broken.back()->IsSpace())
                    broken.pop_back();
            }
        }
        // Fetched again, since a break above may have added a line and moved the storage.
        Line& target = lines.Back();
        // With wrapping on, this also drops spaces at the start of a line after '\n'. The first
        // line keeps its leading spaces.
        if (t.IsSpace() && target.empty() && lines.count > 1 && wrap)
            continue;  // no space opens a wrapped line
        target.push_back(&t);
    }
}

// The tokens and lines of the last layout, kept for their storage: laying a
// label out again allocates nothing once these have grown. The UI runs on one thread.
struct Scratch {
    std::vector<Token> tokens;
    Lines lines;
};

// Room for the longest texts, made with the first layout (at load), not in a race.
Scratch MakeScratch() {
    constexpr size_t kTokens = 256, kLines = 16;
    Scratch scratch;
    scratch.tokens.reserve(kTokens);
    scratch.lines.lines.resize(kLines);
    for (Line& line : scratch.lines.lines)
        line.reserve(kTokens / 4);
    return scratch;
}

// Shared by all layouts, so the spriteAspect callback must not lay out text itself: that would
// overwrite the tokens being built.
Scratch& Kept() {
    static Scratch scratch = MakeScratch();
    return scratch;
}

}  // namespace

TextLayoutResult LayoutText(const std::string& text, const Font& font, const TextStyle& style, Vec2 boxMin,
                            Vec2 boxMax, const SpriteAspect& spriteAspect) {
    TextLayoutResult result;
    LayoutText(text, font, style, boxMin, boxMax, spriteAspect, result);
    return result;
}

void LayoutText(const std::string& text, const Font& font, const TextStyle& style, Vec2 boxMin, Vec2 boxMax,
                const SpriteAspect& spriteAspect, TextLayoutResult& result) {
    // clear() keeps the capacity, so a caller that passes the same result again reuses its
    // storage. The other overload starts from a new result.
    result.items.clear();
    result.lineCount = 0;
    result.size = Vec2(0.0f);
    float size = style.size;
    // The negated test also turns away NaN. The result is then empty with a line count of 0, and
    // the division by size below is not reached.
    if (!(size > 0.0f)) return;
    Scratch& scratch = Kept();
    Tokenise(text, spriteAspect, scratch.tokens);
    // The box width is converted to em: 320 pixels at size 32 leave 10 em.
    BreakLines(scratch.tokens, font, style.wrap, (boxMax.x - boxMin.x) / size, scratch.lines);
    const Lines& kept = scratch.lines;
    const size_t lineCount = kept.count;
    result.lineCount = static_cast<int>(lineCount);

    float lineHeight = (font.Ascent() - font.Descent() + font.LineGap()) * size * style.lineSpacing;
    // Gap and spacing count between lines only. With ascent 0.8, descent -0.2, no gap, size 20 and
    // spacing 1.5, the line height is 30, and three lines take 2 * 30 + 20 = 80.
    float total = lineHeight * static_cast<float>(lineCount - 1) + (font.Ascent() - font.Descent()) * size;
    // The alignment is read as a 3 by 3 grid, row by row: value 5 gives row 1 and column 2, the
    // middle right.
    int row = static_cast<int>(style.alignment) / 3, column = static_cast<int>(style.alignment) % 3;
    // y points up, so this is the upper edge of the text block. Centred in a box from 0 to 100, a
    // block 40 high gets a top of 70 and ends at 30.
    float top = row == 0 ? boxMax.y : row == 1 ? (boxMin.y + boxMax.y + total) * 0.5f : boxMin.y + total;
    result.size.y = total;

    for (size_t li = 0; li < lineCount; ++li) {
        const Line& line = kept.lines[li];
        float width = LineWidth(line, font) * size;
        result.size.x = std::max(result.size.x, width);
        float x = column == 0   ? boxMin.x
                  : column == 1 ? (boxMin.x + boxMax.x - width) * 0.5f
                                : boxMax.x - width;
        float baseline = top - font.Ascent() * size - static_cast<float>(li) * lineHeight;
        for (size_t i = 0; i < line.size(); ++i) {
            const Token& t = *line[i];
            // Kerning moves the pen before the item is placed, matching the order in which
            // LineWidth adds it up.
            x += Kern(i ? line[i - 1] : nullptr, t, font) * size;
            PlacedItem item;
            item.line = static_cast<int>(li);
            if (t.kind == Token::Sprite) {
                item.isSprite = true;
                item.sheet = t.sheet;
                item.spriteIndex = t.index;
                // The sprite's bottom sits half the descent below the baseline: 2 pixels at size
                // 20 with a descent of -0.2.
                item.min = Vec2(x + kSpritePad * size, baseline + font.Descent() * size * 0.5f);
                item.max = item.min + Vec2(t.aspect * size, size);
                result.items.push_back(item);
            } else {
                const Glyph& g = font.GetGlyph(t.codepoint);
                // A glyph with an empty quad, such as a space, yields no item, but the pen still
                // advances below.
                if (g.quadMax.x > g.quadMin.x && g.quadMax.y > g.quadMin.y) {
                    item.codepoint = t.codepoint;
                    item.min = Vec2(x, baseline) + g.quadMin * size;
                    item.max = Vec2(x, baseline) + g.quadMax * size;
                    item.uvTopLeft = g.uvTopLeft;
                    item.uvBottomRight = g.uvBottomRight;
                    result.items.push_back(item);
                }
            }
            x += Advance(t, font) * size;
        }
    }
}

}  // namespace Engine
