#pragma once
// Named sheets of sprites: parts of one texture that images and inline text
// icons draw. A sheet "Coin" is registered from code or read from
// content/ui/Coin.json:
//   {"texture": "ui/Coin.png", "columns": 2, "rows": 1, "border": [l, b, r, t]}
// (a grid of equal cells, numbered left to right, top to bottom) or
//   {"texture": "...", "sprites": [{"rect": [x, y, w, h], "border": [l, b, r, t]}]}
// (pixel rectangles from the image's top-left). Borders, in pixels, are the
// parts a sliced image keeps unstretched.

#include "engine/math/Math.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Texture;

struct Sprite {
    Vec2 uvTopLeft{0.0f};  // texture coordinates, v downward from the image's top
    Vec2 uvBottomRight{1.0f};
    Vec2 pixelSize{1.0f};  // size of the sprite in the image, pixels
    Vec4 border{0.0f};     // left, bottom, right, top, pixels
    float Aspect() const { return pixelSize.y > 0.0f ? pixelSize.x / pixelSize.y : 1.0f; }
};

class SpriteSheet {
public:
    SpriteSheet(std::string name, std::shared_ptr<const Texture> texture, std::vector<Sprite> sprites);

    const std::string& Name() const { return name_; }
    const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
    size_t Count() const { return sprites_.size(); }
    // Null for an index outside the sheet.
    const Sprite* Get(int index) const;

    // Equal cells over the whole texture.
    static std::shared_ptr<SpriteSheet> Grid(std::string name, std::shared_ptr<const Texture> texture,
                                             int columns, int rows, Vec4 border = Vec4(0.0f));
    // A sheet by name: registered ones first, then content/ui/<name>.json. Null when
    // neither exists or the file is wrong (logged once per name, saying what and where).
    static std::shared_ptr<const SpriteSheet> Find(const std::string& name);
    static void Register(std::shared_ptr<const SpriteSheet> sheet);

private:
    std::string name_;
    std::shared_ptr<const Texture> texture_;
    std::vector<Sprite> sprites_;
};

// Everything wrong with a sprite description file and the picture it names, as
// "file: /json/pointer: what"; empty when the game can use it.
std::vector<std::string> CheckSpriteSheetFile(const std::filesystem::path& file);

// The sprite an image or data record names.
struct SpriteRef {
    std::string sheet;  // sheet name, empty for none
    int32_t index = 0;

    template <class V>
    void Fields(V& v) {
        v("sheet", sheet);
        v("index", index);
    }
    bool Empty() const { return sheet.empty(); }
    friend bool operator==(const SpriteRef&, const SpriteRef&) = default;
};

}  // namespace Engine
