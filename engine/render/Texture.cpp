/*
 * Builds textures in memory and loads them from files through a cache that holds them until the
 * program ends, with a shared white texture standing in for files that fail.
 */
#include "engine/render/Texture.h"

#include "engine/log/Log.h"
#include "engine/render/detail/Content.h"

#include <atomic>
#include <map>

namespace Engine {
namespace {

uint64_t NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

}  // namespace

Texture::Texture(Image image, bool smooth, bool mipmaps)
    : image_(std::move(image)), smooth_(smooth), mipmaps_(mipmaps), id_(NextId()) {}

void Texture::SetPixels(Image image) {
    image_ = std::move(image);
    // The id stays the same, so the version alone shows that the pixels changed.
    ++version_;
}

std::shared_ptr<const Texture> Texture::Load(const std::string& path) {
    static std::map<std::string, std::shared_ptr<const Texture>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string error;
    Image image = LoadImageFile(Content::Path(path), &error);
    std::shared_ptr<const Texture> texture;
    if (image.Empty()) {
        Log::Error("texture '" + path + "': " + error);
        texture = White();
    } else {
        auto loaded = std::make_shared<Texture>(std::move(image), true, true);
        loaded->path_ = path;
        texture = loaded;
    }
    // A failed path is cached as White too, so it is neither read nor logged again, even if the
    // file appears later.
    cache.emplace(path, texture);
    return texture;
}

std::shared_ptr<const Texture> Texture::White() {
    static std::shared_ptr<const Texture> white =
        std::make_shared<Texture>(Image::Filled(1, 1, 255, 255, 255, 255));
    return white;
}

}  // namespace Engine
