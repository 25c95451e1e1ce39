#include "engine/ui/SpriteSheet.h"

#include "engine/log/Log.h"
#include "engine/render/Content.h"
#include "engine/render/Texture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <stdexcept>

namespace Engine {
namespace {

std::map<std::string, std::shared_ptr<const SpriteSheet>>& Sheets() {
    static std::map<std::string, std::shared_ptr<const SpriteSheet>> sheets;
    return sheets;
}

Vec4 ReadBorder(const nlohmann::json& j, const std::string& where) {
    if (!j.contains("border")) return Vec4(0.0f);
    const auto& b = j.at("border");
    if (!b.is_array() || b.size() != 4)
        throw std::runtime_error(where + ".border: expected [left, bottom, right, top]");
    return Vec4(b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>());
}

std::shared_ptr<const SpriteSheet> LoadSheet(const std::string& name) {
    std::string file = "ui/" + name + ".json";
    std::ifstream in(Content::Path(file));
    if (!in) throw std::runtime_error("no sprite sheet '" + name + "' (looked for " + file + ")");
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {  // syntax, or a number too large to hold
        throw std::runtime_error(file + ": " + e.what());
    }
    if (!j.is_object() || !j.contains("texture") || !j.at("texture").is_string()) {
        throw std::runtime_error(file + ": expected an object with a \"texture\" path");
    }
    auto texture = Texture::Load(j.at("texture").get<std::string>());
    try {
        if (j.contains("sprites")) {
            std::vector<Sprite> sprites;
            const auto& list = j.at("sprites");
            for (size_t i = 0; i < list.size(); ++i) {
                std::string where = file + ": sprites[" + std::to_string(i) + "]";
                const auto& r = list[i].at("rect");
                if (!r.is_array() || r.size() != 4)
                    throw std::runtime_error(where + ".rect: expected [x, y, w, h]");
                float x = r[0].get<float>(), y = r[1].get<float>(), w = r[2].get<float>(),
                      h = r[3].get<float>();
                Vec2 size(static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
                sprites.push_back(
                    {Vec2(x, y) / size, Vec2(x + w, y + h) / size, Vec2(w, h), ReadBorder(list[i], where)});
            }
            return std::make_shared<SpriteSheet>(name, texture, std::move(sprites));
        }
        int columns = j.value("columns", 1), rows = j.value("rows", 1);
        if (columns < 1 || rows < 1) throw std::runtime_error(file + ": columns and rows must be at least 1");
        return SpriteSheet::Grid(name, texture, columns, rows, ReadBorder(j, file));
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
}

}  // namespace

SpriteSheet::SpriteSheet(std::string name, std::shared_ptr<const Texture> texture,
                         std::vector<Sprite> sprites)
    : name_(std::move(name)), texture_(std::move(texture)), sprites_(std::move(sprites)) {}

const Sprite* SpriteSheet::Get(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= sprites_.size()) return nullptr;
    return &sprites_[static_cast<size_t>(index)];
}

std::shared_ptr<SpriteSheet> SpriteSheet::Grid(std::string name, std::shared_ptr<const Texture> texture,
                                               int columns, int rows, Vec4 border) {
    std::vector<Sprite> sprites;
    Vec2 cell(1.0f / static_cast<float>(columns), 1.0f / static_cast<float>(rows));
    Vec2 pixels(static_cast<float>(texture->Width()) * cell.x,
                static_cast<float>(texture->Height()) * cell.y);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            Vec2 tl(static_cast<float>(c) * cell.x, static_cast<float>(r) * cell.y);
            sprites.push_back({tl, tl + cell, pixels, border});
        }
    }
    return std::make_shared<SpriteSheet>(std::move(name), std::move(texture), std::move(sprites));
}

void SpriteSheet::Register(std::shared_ptr<const SpriteSheet> sheet) {
    Sheets()[sheet->Name()] = std::move(sheet);
}

std::shared_ptr<const SpriteSheet> SpriteSheet::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    auto& sheets = Sheets();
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
