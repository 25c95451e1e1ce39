#pragma once
// An image the renderer can sample. The pixels live here; the GPU copy is made
// by the renderer on first use and refreshed when Version() changes, so textures
// can be built and edited on machines without a GPU (headless runs, tests).

#include "engine/render/Image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class Texture {
public:
    explicit Texture(Image image, bool smooth = true, bool mipmaps = false);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const Image& Pixels() const { return image_; }
    int Width() const { return image_.width; }
    int Height() const { return image_.height; }
    bool Smooth() const { return smooth_; }
    bool Mipmaps() const { return mipmaps_; }
    // Replaces the pixels; the renderer uploads them again.
    void SetPixels(Image image);

    uint64_t Id() const { return id_; }
    uint32_t Version() const { return version_; }
    // The resource path it was loaded from, empty for textures made in code.
    const std::string& Path() const { return path_; }

    // A loaded file under Content::Root(), cached by path. A missing or broken
    // file is logged once, naming it, and gives the plain white texture.
    static std::shared_ptr<const Texture> Load(const std::string& path);
    // 1x1 opaque white: flat colours are drawn with it.
    static std::shared_ptr<const Texture> White();

private:
    Image image_;
    bool smooth_;
    bool mipmaps_;
    uint64_t id_;
    uint32_t version_ = 1;
    std::string path_;
};

}  // namespace Engine
