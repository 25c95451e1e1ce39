/*
 * Keeps a registry of sprite sheets by name and fills it from code or from JSON descriptions. Find
 * returns a registered sheet or has LoadSheet read the file, turn it into a SheetData, load the
 * texture and convert pixels into texture coordinates. Both LoadSheet and CheckSpriteSheetFile go
 * through ReadSheetData, so the game and the checker accept the same descriptions. ReadSheetData
 * gathers errors instead of stopping, and its result may be used only when that list is empty. The
 * registry has no lock, so Find and Register need to run on one thread.
 */
#include "engine/ui/SpriteSheet.h"

#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/Content.h"

#include "engine/render/Image.h"
#include "engine/scene/JsonInput.h"
#include "engine/scene/Template.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace Engine {
namespace {

// A function static is built on first use, so sheets can be registered even while other globals
// are still being initialised.
std::map<std::string, std::shared_ptr<const SpriteSheet>>& Sheets() {
    static std::map<std::string, std::shared_ptr<const SpriteSheet>> sheets;
    return sheets;
}

// A sprite description as read, before its texture is loaded.
struct SheetData {
    std::string texture;
    int columns = 1;
    int rows = 1;
    Vec4 border{0.0f};
    bool listed = false;                         // "sprites" given: pixel rectangles instead of a grid
    std::vector<std::pair<Vec4, Vec4>> sprites;  // rect (x, y, w, h) and border, pixels
};

constexpr int kMaxCells = 1024;  // columns or rows of a grid sheet
constexpr double kMaxPixels = kMaxImageSide;

std::string KeyList(std::initializer_list<const char*> keys) {
    std::string list;
    for (const char* k : keys)
        list += (list.empty() ? "" : ", ") + std::string(k);
    return list;
}

// Reports keys outside the expected list, so a misspelt "colums" is an error rather than a silent
// single column.
void UnknownKeys(const Json& object, const std::string& pointer, std::initializer_list<const char*> keys,
                 std::vector<std::string>& errors) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = std::any_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; });
        if (!known) {
            errors.push_back(pointer + "/" + PointerToken(it.key()) + ": unknown key '" + it.key() +
                             "' (expected: " + KeyList(keys) + ")");
        }
    }
}

// Four pixel measures, each from 0 to the largest picture side.
bool ReadPixels4(const Json& j, Vec4& out) {
    if (!j.is_array() || j.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        if (!j[i].is_number()) return false;
        double v = j[i].get<double>();
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(v >= 0.0 && v <= kMaxPixels)) return false;
        // Values are stored as they are read, so a failure at the third leaves the first two in
        // `out`. Callers add an error in that case, and the data is then thrown away.
        out[i] = static_cast<float>(v);
    }
    return true;
}

// A missing border is no error and leaves `out` at the caller's value.
void ReadBorder(const Json& j, const std::string& pointer, Vec4& out, std::vector<std::string>& errors) {
    auto it = j.find("border");
    if (it != j.end() && !ReadPixels4(*it, out)) {
        errors.push_back(pointer + "/border: expected [left, bottom, right, top] in pixels, from 0 to " +
                         std::to_string(kMaxImageSide));
    }
}

void ReadCount(const Json& j, const char* key, int& out, std::vector<std::string>& errors) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // The range is tested in 64 bits before the value is narrowed to int, so a huge number cannot
    // wrap into the valid range. A fraction, or 2.0, is refused as not whole.
    if (!it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > kMaxCells) {
        errors.push_back(std::string("/") + key + ": expected a whole number from 1 to " +
                         std::to_string(kMaxCells));
        return;
    }
    out = it->get<int>();
}

// Every fault of the description, as "/json/pointer: what".
SheetData ReadSheetData(const Json& j, std::vector<std::string>& errors) {
    SheetData d;
    if (!j.is_object()) {
        errors.push_back("/: expected an object with a \"texture\" path");
        return d;
    }
    UnknownKeys(j, "", {"texture", "columns", "rows", "border", "sprites"}, errors);
    auto texture = j.find("texture");
    if (texture == j.end() || !texture->is_string()) {
        errors.push_back("/texture: expected the path of a picture in the content folder (\"ui/Coin.png\")");
    } else {
        d.texture = texture->get<std::string>();
    }
    ReadCount(j, "columns", d.columns, errors);
    ReadCount(j, "rows", d.rows, errors);
    ReadBorder(j, "", d.border, errors);
    auto list = j.find("sprites");
    if (list == j.end()) return d;
    // Set before the array check, as giving the key is what selects the list form. An empty array
    // therefore makes a sheet without sprites, not a grid.
    d.listed = true;
    if (!list->is_array()) {
        errors.push_back("/sprites: expected an array of {\"rect\": [x, y, w, h], \"border\": [l, b, r, t]}");
        return d;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        std::string pointer = "/sprites/" + std::to_string(i);
        Vec4 rect(0.0f), border(0.0f);
        if (!entry.is_object()) {
            errors.push_back(pointer + ": expected {\"rect\": [x, y, w, h], \"border\": [l, b, r, t]}");
            continue;
        }
        UnknownKeys(entry, pointer, {"rect", "border"}, errors);
        // contains() goes first so that the key is known to exist when it is read.
        if (!entry.contains("rect") || !ReadPixels4(entry["rect"], rect)) {
            errors.push_back(pointer + "/rect: expected [x, y, w, h] in pixels, from 0 to " +
                             std::to_string(kMaxImageSide));
        }
        ReadBorder(entry, pointer, border, errors);
        d.sprites.emplace_back(rect, border);
    }
    return d;
}

// Failures detected here are thrown for Find to log. Nothing is put into the registry; that is
// left to Find.
std::shared_ptr<const SpriteSheet> LoadSheet(const std::string& name) {
    std::string file = "ui/" + name + ".json";
    std::string path = Content::Path(file);
    if (path.empty())
        throw std::runtime_error("no sprite sheet '" + name + "' (its name is not a content path)");
    Json j;
    std::string error;
    if (!ReadJsonFile(path, j, error)) throw std::runtime_error(file + ": " + error);
    std::vector<std::string> errors;
    SheetData d = ReadSheetData(j, errors);
    // The log gets the first error alone; CheckSpriteSheetFile returns the full list.
    if (!errors.empty()) throw std::runtime_error(file + ": " + errors.front());
    auto texture = Texture::Load(d.texture);
    // When sprites are listed, the columns, rows and top-level border are still checked but not
    // used.
    if (!d.listed) return SpriteSheet::Grid(name, texture, d.columns, d.rows, d.border);
    std::vector<Sprite> sprites;
    Vec2 size(static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    for (const auto& [r, border] : d.sprites) {
        // Pixels divided by the texture size give the coordinates: in a 256 by 128 picture, the
        // rect [64, 32, 64, 32] runs from (0.25, 0.25) to (0.5, 0.5). The pixel size stays (64,
        // 32).
        sprites.push_back({Vec2(r.x, r.y) / size, Vec2(r.x + r.z, r.y + r.w) / size, Vec2(r.z, r.w), border});
    }
    return std::make_shared<SpriteSheet>(name, texture, std::move(sprites));
}

}  // namespace

SpriteSheet::SpriteSheet(std::string name, std::shared_ptr<const Texture> texture,
                         std::vector<Sprite> sprites)
    : name_(std::move(name)), texture_(std::move(texture)), sprites_(std::move(sprites)) {}

const Sprite* SpriteSheet::Get(int index) const {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= sprites_.size()) return nullptr;
    return &sprites_[static_cast<size_t>(index)];
}

std::shared_ptr<SpriteSheet> SpriteSheet::Grid(std::string name, std::shared_ptr<const Texture> texture,
                                               int columns, int rows, Vec4 border) {
    std::vector<Sprite> sprites;
    // Columns and rows must be at least 1 and the texture not null. ReadCount ensures the former
    // for files; code that calls Grid has to do so itself. With 2 columns and 1 row, a 256 by 128
    // texture gives cells of (0.5, 1) and 128 by 128 pixels.
    Vec2 cell(1.0f / static_cast<float>(columns), 1.0f / static_cast<float>(rows));
    Vec2 pixels(static_cast<float>(texture->Width()) * cell.x,
                static_cast<float>(texture->Height()) * cell.y);
    // Rows are the outer loop, so a cell's index is r * columns + c: in a sheet of 4 columns, row
    // 1, column 2 is sprite 6.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            Vec2 tl(static_cast<float>(c) * cell.x, static_cast<float>(r) * cell.y);
            sprites.push_back({tl, tl + cell, pixels, border});
        }
    }
    return std::make_shared<SpriteSheet>(std::move(name), std::move(texture), std::move(sprites));
}

void SpriteSheet::Register(std::shared_ptr<const SpriteSheet> sheet) {
    // Replaces whatever the name held, including a remembered failure. Holders of the old sheet
    // keep it alive through their own pointer. The sheet must not be null, as its name is the key.
    Sheets()[sheet->Name()] = std::move(sheet);
}

// Checks in stages: a file that cannot be read gives one message, a wrong description gives all of
// its errors, and the picture is looked at only once the description is right.
std::vector<std::string> CheckSpriteSheetFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    Json j;
    std::string error;
    if (!ReadJsonFile(file, j, error)) return {name + ": " + error};
    std::vector<std::string> errors;
    SheetData d = ReadSheetData(j, errors);
    for (std::string& e : errors)
        e = name + ": " + e;
    if (!errors.empty()) return errors;
    std::filesystem::path picture = TemplateLibrary::Global().InsideContent(d.texture, error);
    if (picture.empty()) return {name + ": /texture: " + error};
    // Decodes the picture as an image without creating a Texture; the pixels are dropped at once.
    if (LoadImageFile(picture.string(), &error).Empty()) return {name + ": /texture: " + error};
    return {};
}

std::shared_ptr<const SpriteSheet> SpriteSheet::Find(const std::string& name) {
    // An empty name means no sprite, so it returns null without logging or taking a registry
    // entry.
    if (name.empty()) return nullptr;
    auto& sheets = Sheets();
    // The stored pointer may be null from an earlier failure; it is returned as it is, and the
    // file is not read again.
    if (auto it = sheets.find(name); it != sheets.end()) return it->second;
    std::shared_ptr<const SpriteSheet> sheet;
    try {
        sheet = LoadSheet(name);
    } catch (const std::exception& e) {
        Log::Error(std::string("sprite sheet: ") + e.what());
    }
    sheets[name] = sheet;  // a failure is remembered too, so it is reported once
    return sheet;
}

}  // namespace Engine
