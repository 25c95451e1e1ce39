/*
 * Turns a font file into an atlas texture plus a table of glyph quads, and shares the finished
 * fonts by path. The constructor reads the file, has TableProblem check its structure, and then
 * lets stb_truetype parse and rasterise it. Load looks in its cache first, then takes a bake
 * started by BakeAhead if path and file match, and otherwise bakes on the spot. The cache and the
 * single pending bake are function statics without a lock, so Load and BakeAhead belong on one
 * thread; the baking thread touches neither.
 */
#include "engine/ui/Font.h"

#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/Content.h"
#include "engine/util/InputFile.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <future>
#include <map>
#include <stdexcept>
#include <system_error>

namespace Engine {
namespace {

// Side of the square atlas in pixels. At one byte per pixel the coverage takes 1024 * 1024 bytes,
// or 1 MiB.
constexpr int kAtlasSize = 1024;

struct Range {
    uint32_t first, count;
};
// A range is a first code point and a count, so {0x2013, 2} covers U+2013 and U+2014. The range
// holding '?' has to stay, because the constructor takes its fallback glyph from there.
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

// Font files store numbers with the high byte first: 00 01 00 00 reads as 0x00010000. Neither
// reader checks bounds, so the caller must know that the bytes at `at` exist.
uint32_t Read32(const std::vector<unsigned char>& d, size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

uint16_t Read16(const std::vector<unsigned char>& d, size_t at) {
    return static_cast<uint16_t>(d[at] << 8 | d[at + 1]);
}

// What the font reader takes on trust, checked: every table of the directory
// inside the file, and the tables it reads metrics and outlines from there and
// long enough. Empty when sound; otherwise what is wrong.
std::string TableProblem(const std::vector<unsigned char>& d) {
    if (d.size() < 12) return "it is too short";
    size_t start = 0;
    if (Read32(d, 0) == 0x74746366) {  // 'ttcf': a collection; its first font is used
        if (d.size() < 16) return "it is too short";
        start = Read32(d, 12);
        // The size is at least 16 here, so the subtraction cannot wrap. Passing this leaves 12
        // readable bytes at `start` for the header fields below.
        if (start > d.size() - 12) return "its first font lies outside the file";
    }
    const uint32_t version = Read32(d, start);
    // Outlines as glyphs ('true', 'typ1' or version 1.0) or in a CFF table ('OTTO').
    const bool cff = version == 0x4f54544f;
    if (!cff && version != 0x00010000 && version != 0x74727565 && version != 0x74797031)
        return "it is not a TrueType font";
    const size_t tables = Read16(d, start + 4);
    // The directory follows the 12-byte header with 16 bytes per table: a font at 0 with 10 tables
    // needs at least 172 bytes.
    if (start + 12 + tables * 16 > d.size()) return "its table directory runs past the end of the file";
    enum class In { Every, Glyphs, Cff };  // the fonts that need the table
    struct Needed {
        const char* tag;
        uint32_t least;  // bytes the reader looks at
        In in = In::Every;
        uint32_t offset = 0, length = 0;
    } needed[] = {{"cmap", 4},
                  {"head", 54},
                  {"hhea", 36},
                  {"hmtx", 4},
                  {"maxp", 6},
                  {"loca", 4, In::Glyphs},
                  {"glyf", 0, In::Glyphs},
                  {"CFF ", 4, In::Cff}};
    for (size_t i = 0; i < tables; ++i) {
        const size_t entry = start + 12 + i * 16;
        const uint32_t offset = Read32(d, entry + 8), length = Read32(d, entry + 12);
        // The offset is tested first so that the subtraction cannot wrap. Adding offset and length
        // instead could overflow 32 bits and let a huge length through.
        if (offset > d.size() || length > d.size() - offset) return "a table runs past the end of the file";
        for (Needed& n : needed) {
            if (std::equal(n.tag, n.tag + 4, d.begin() + static_cast<std::ptrdiff_t>(entry))) {
                n.offset = offset;
                n.length = length;
            }
        }
    }
    for (const Needed& n : needed) {
        // Skips a table that belongs to the other kind of outline: 'CFF ' for glyph fonts, 'loca'
        // and 'glyf' for CFF ones.
        if (n.in != In::Every && (n.in == In::Cff) != cff) continue;
        // Zero is the initial value and stands for not found; no real table can start there, since
        // the file's header does.
        if (n.offset == 0) return std::string("it has no '") + n.tag + "' table";
        if (n.length < n.least) return std::string("its '") + n.tag + "' table is too short";
    }
    const Needed &head = needed[1], &hhea = needed[2], &hmtx = needed[3], &maxp = needed[4],
                 &loca = needed[5], &glyf = needed[6];
    // The 'hhea' field at byte 34 counts the full metrics in 'hmtx', 4 bytes apiece, so a count of
    // 200 needs 800 bytes.
    if (hmtx.length < size_t(Read16(d, hhea.offset + 34)) * 4) return "its 'hmtx' table is too short";
    if (cff) return {};  // the CFF table's own offsets are its reader's to follow
    const size_t glyphs = Read16(d, maxp.offset + 4);
    const bool shortOffsets = Read16(d, head.offset + 50) == 0;
    // 'loca' has one entry more than there are glyphs, because a glyph ends where the next one
    // starts. With 100 glyphs that is 202 bytes of short offsets or 404 of long ones.
    if (loca.length < (glyphs + 1) * (shortOffsets ? 2 : 4))
        return "its 'loca' table is too short for its glyphs";
    for (size_t g = 0; g <= glyphs; ++g) {
        // Short offsets are stored halved: a stored 50 means byte 100. An offset equal to the
        // table's length is accepted, as the last entry marks the end of the last glyph.
        const size_t at =
            shortOffsets ? size_t(Read16(d, loca.offset + g * 2)) * 2 : Read32(d, loca.offset + g * 4);
        if (at > glyf.length) return "a glyph lies outside its 'glyf' table";
    }
    return {};
}

// A font being baked ahead, for the first Load of its path.
struct Ahead {
    // `path` is what the caller asked for and `file` what it resolved to. Load compares both, so a
    // bake is not used once the same path resolves to another file.
    std::string path, file;
    std::future<std::shared_ptr<const Font>> font;
};

Ahead& Pending() {
    static Ahead ahead;
    return ahead;
}

}  // namespace

struct Font::Impl {
    // `info` keeps a pointer into these bytes, and Kerning reads through it later, so they must
    // stay unchanged for as long as the font lives.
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
    // Has to come before any stb_truetype call: that library gets a bare pointer without a size
    // and follows the offsets it finds.
    if (const std::string problem = TableProblem(impl_->data); !problem.empty())
        throw std::runtime_error("font '" + path + "' cannot be read: " + problem);
    const unsigned char* bytes = impl_->data.data();
    if (!stbtt_InitFont(&impl_->info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0))) {
        throw std::runtime_error("font '" + path + "' is not a TrueType font");
    }
    // One over the font's units per em: with 2048 units, an ascent of 1536 becomes 0.75 em.
    impl_->emScale = stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * impl_->emScale;
    descent_ = static_cast<float>(descent) * impl_->emScale;
    lineGap_ = static_cast<float>(gap) * impl_->emScale;

    std::vector<unsigned char> alpha(static_cast<size_t>(kAtlasSize) * kAtlasSize);
    stbtt_pack_context pack;
    // Stride 0 means tightly packed rows. The 2 pixels of padding keep neighbouring glyphs from
    // bleeding into one another when the atlas is filtered.
    if (!stbtt_PackBegin(&pack, alpha.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) {
        throw std::runtime_error("font '" + path + "': cannot start the atlas");
    }
    for (const Range& r : kRanges) {
        std::vector<stbtt_packedchar> chars(r.count);
        stbtt_pack_range range{};
        // The macro makes stb_truetype take the size as pixels per em rather than as ascent minus
        // descent. Dividing by kBakedSize below then gives em units that agree with emScale.
        range.font_size = STBTT_POINT_SIZE(kBakedSize);
        range.first_unicode_codepoint_in_range = static_cast<int>(r.first);
        range.num_chars = static_cast<int>(r.count);
        range.chardata_for_range = chars.data();
        stbtt_PackFontRanges(&pack, bytes, 0, &range, 1);
        for (uint32_t i = 0; i < r.count; ++i) {
            const stbtt_packedchar& c = chars[i];
            // Glyph 0 is the font's "missing" shape. Leaving the character out of the map makes
            // GetGlyph return the '?' fallback instead.
            if (stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(r.first + i)) == 0)
                continue;  // not in the font
            Glyph g;
            g.uvTopLeft = Vec2(c.x0, c.y0) / static_cast<float>(kAtlasSize);
            g.uvBottomRight = Vec2(c.x1, c.y1) / static_cast<float>(kAtlasSize);
            // stb_truetype measures y downward from the baseline, so signs flip and top and bottom
            // swap. With yoff -48 and yoff2 0 the quad runs from 0 to 0.75 em.
            g.quadMin = Vec2(c.xoff, -c.yoff2) / kBakedSize;
            g.quadMax = Vec2(c.xoff2, -c.yoff) / kBakedSize;
            g.advance = c.xadvance / kBakedSize;
            impl_->glyphs[r.first + i] = g;
        }
    }
    stbtt_PackEnd(&pack);
    // at() throws when the font has no '?', so a constructed Font has a fallback to return.
    impl_->fallback = impl_->glyphs.at('?');

    // Kept as coverage only: the atlas is white, and a quarter of the memory.
    atlas_ = std::make_shared<Texture>(Image::Coverage(kAtlasSize, kAtlasSize, std::move(alpha)), true, true);
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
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
    // A null entry counts as found, so a font that failed once is not read again.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<const Font> font;
    try {
        const std::string file = Content::Path(path);
        Ahead& ahead = Pending();
        // get() waits for a bake still running and empties the future, which frees the slot for
        // another BakeAhead.
        if (ahead.font.valid() && ahead.path == path && ahead.file == file) {
            font = ahead.font.get();  // what the bake threw is thrown here
        } else {
            font = std::make_shared<Font>(file);
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("font: ") + e.what());
    }
    cache[path] = font;
    return font;
}

void Font::BakeAhead(const std::string& path) {
#ifndef __EMSCRIPTEN__
    Ahead& ahead = Pending();
    // The slot stays taken until a Load collects the font, even after the bake has finished.
    if (ahead.font.valid()) return;
    const std::string file = Content::Path(path);
    if (file.empty()) return;  // Load says why
    try {
        // The lambda holds its own copy of the file name and shares nothing with the caller. A
        // future from std::async waits for its thread when destroyed, so an uncollected bake is
        // joined at exit.
        ahead.font = std::async(std::launch::async, [file]() -> std::shared_ptr<const Font> {
            return std::make_shared<Font>(file);
        });
    } catch (const std::system_error&) {
        return;  // no thread to bake on: Load bakes it
    }
    // Recorded only once the thread has started, so a failed launch leaves the slot as it was.
    ahead.path = path;
    ahead.file = file;
#else
    (void)path;
#endif
}

}  // namespace Engine
