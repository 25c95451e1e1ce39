#pragma once
// A TrueType font baked into one texture atlas at a fixed size, drawn scaled to
// any text size. The atlas holds printable ASCII, Latin-1 and a few symbols;
// other characters draw as '?'.

#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Texture;

struct Glyph {
    Vec2 uvTopLeft{0.0f}, uvBottomRight{0.0f};
    // Quad relative to the pen on the baseline, in em units (y up).
    Vec2 quadMin{0.0f}, quadMax{0.0f};
    float advance = 0.0f;  // em units
};

class Font {
public:
    static constexpr float kBakedSize = 64.0f;  // atlas pixels per em

    // Throws std::runtime_error naming the file when it cannot be read or parsed.
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads under Content::Root(), cached by path; null (logged once) when it fails.
    static std::shared_ptr<const Font> Load(const std::string& path);
    // Starts baking the font at `path` on a thread of its own, for its first
    // Load to take: the game starts it while its window is being opened. Does
    // nothing where there are no threads (the browser) or one is being baked.
    static void BakeAhead(const std::string& path);
    static constexpr const char* kDefaultPath = "fonts/DejaVuSans.ttf";

    // In em units: ascent above the baseline (positive), descent below (negative), line gap.
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineGap() const { return lineGap_; }
    const Glyph& GetGlyph(uint32_t codepoint) const;
    // Extra advance between two characters, em units.
    float Kerning(uint32_t left, uint32_t right) const;
    const std::shared_ptr<const Texture>& Atlas() const { return atlas_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0.0f;
    std::shared_ptr<const Texture> atlas_;
};

}  // namespace Engine
