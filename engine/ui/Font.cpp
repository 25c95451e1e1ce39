#include "engine/ui/Font.h"

#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/Content.h"
#include "engine/util/InputFile.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <map>
#include <stdexcept>

namespace Engine {
namespace {

constexpr int kAtlasSize = 1024;

struct Range {
    uint32_t first, count;
};
constexpr Range kRanges[] = {
    {32, 95},     // ASCII
    {160, 96},    // Latin-1
    {0x2013, 2},  // dashes
    {0x2018, 4},  // quotes
    {0x2022, 1},  // bullet
    {0x2026, 1},  // ellipsis
    {0x2190, 4},  // arrows
    {0x2605, 2},  // stars
    {0x2713, 2},  // check marks
};

}  // namespace

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 1.0f;  // font units to em
    std::map<uint32_t, Glyph> glyphs;
    Glyph fallback;
};

Font::Font(const std::string& path) : impl_(std::make_unique<Impl>()) {
    std::string file, why;
    if (path.empty() || !ReadInputFile(path, kMaxBinaryFileBytes, file, why)) {
        throw std::runtime_error("cannot open font '" + path + "'" + (why.empty() ? "" : ": " + why));
    }
    impl_->data.assign(file.begin(), file.end());
    const unsigned char* bytes = impl_->data.data();
    if (impl_->data.empty() || !stbtt_InitFont(&impl_->info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0))) {
        throw std::runtime_error("font '" + path + "' is not a TrueType font");
    }
    impl_->emScale = stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * impl_->emScale;
    descent_ = static_cast<float>(descent) * impl_->emScale;
    lineGap_ = static_cast<float>(gap) * impl_->emScale;

    std::vector<unsigned char> alpha(static_cast<size_t>(kAtlasSize) * kAtlasSize);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, alpha.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) {
        throw std::runtime_error("font '" + path + "': cannot start the atlas");
    }
    for (const Range& r : kRanges) {
        std::vector<stbtt_packedchar> chars(r.count);
        stbtt_pack_range range{};
        range.font_size = STBTT_POINT_SIZE(kBakedSize);
        range.first_unicode_codepoint_in_range = static_cast<int>(r.first);
        range.num_chars = static_cast<int>(r.count);
        range.chardata_for_range = chars.data();
        stbtt_PackFontRanges(&pack, bytes, 0, &range, 1);
        for (uint32_t i = 0; i < r.count; ++i) {
            const stbtt_packedchar& c = chars[i];
            if (stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(r.first + i)) == 0)
                continue;  // not in the font
            Glyph g;
            g.uvTopLeft = Vec2(c.x0, c.y0) / static_cast<float>(kAtlasSize);
            g.uvBottomRight = Vec2(c.x1, c.y1) / static_cast<float>(kAtlasSize);
            g.quadMin = Vec2(c.xoff, -c.yoff2) / kBakedSize;
            g.quadMax = Vec2(c.xoff2, -c.yoff) / kBakedSize;
            g.advance = c.xadvance / kBakedSize;
            impl_->glyphs[r.first + i] = g;
        }
    }
    stbtt_PackEnd(&pack);
    impl_->fallback = impl_->glyphs.at('?');

    // Kept as coverage only: the atlas is white, and a quarter of the memory.
    atlas_ = std::make_shared<Texture>(Image::Coverage(kAtlasSize, kAtlasSize, std::move(alpha)), true, true);
}

Font::~Font() = default;

const Glyph& Font::GetGlyph(uint32_t codepoint) const {
    auto it = impl_->glyphs.find(codepoint);
    return it == impl_->glyphs.end() ? impl_->fallback : it->second;
}

float Font::Kerning(uint32_t left, uint32_t right) const {
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right))) *
           impl_->emScale;
}

std::shared_ptr<const Font> Font::Load(const std::string& path) {
    static std::map<std::string, std::shared_ptr<const Font>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<const Font> font;
    try {
        font = std::make_shared<Font>(Content::Path(path));
    } catch (const std::exception& e) {
        Log::Error(std::string("font: ") + e.what());
    }
    cache[path] = font;
    return font;
}

}  // namespace Engine
