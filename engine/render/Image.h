#pragma once
// An 8-bit RGBA image in memory, rows from the top, and its PNG files.

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first

    bool Empty() const { return width == 0 || height == 0; }
    uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }

    static Image Filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void FlipVertically();
    // The next level of a mip chain: half the size (at least 1), each pixel the
    // rounded mean of the 2x2 block it covers (edge pixels repeat on odd sizes).
    Image HalfSize() const;
};

// Any format stb_image reads (PNG, JPEG, ...), converted to RGBA. On failure the
// image is empty and `error` says which file and why.
Image LoadImageFile(const std::string& path, std::string* error = nullptr);
bool SavePng(const std::string& path, const Image& image);

struct ImageDifference {
    bool sameSize = false;
    int maxChannel = 0;      // largest difference of one channel, 0..255
    double meanChannel = 0;  // mean absolute difference over all channels
    size_t pixelsOver = 0;   // pixels with a channel differing by more than the threshold
};
ImageDifference CompareImages(const Image& a, const Image& b, int threshold);

}  // namespace Engine
