#pragma once
// An 8-bit image in memory, rows from the top, and its PNG files: RGBA, or
// (one channel) the coverage of white, as a font atlas is.

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 4;           // 4: RGBA; 1: alpha, the colour white
    std::vector<uint8_t> rgba;  // width * height * channels bytes, top row first

    bool Empty() const { return width == 0 || height == 0; }
    uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * channels]; }
    const uint8_t* Pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * channels];
    }

    static Image Filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // White of the given alpha, one byte a pixel: a quarter of the memory of RGBA.
    static Image Coverage(int width, int height, std::vector<uint8_t> alpha);
    void FlipVertically();
    // The next level of a mip chain: half the size (at least 1), each pixel the
    // rounded mean of the 2x2 block it covers (edge pixels repeat on odd sizes).
    Image HalfSize() const;
};

// Pictures wider or taller than this are not read.
inline constexpr int kMaxImageSide = 8192;

// Any format stb_image reads (PNG, JPEG, ...), converted to RGBA. On failure the
// image is empty and `error` says which file and why (also a file that is not a
// regular file, larger than kMaxBinaryFileBytes or than kMaxImageSide a side).
Image LoadImageFile(const std::string& path, std::string* error = nullptr);
[[nodiscard]] bool SavePng(const std::string& path, const Image& image);

struct ImageDifference {
    bool sameSize = false;
    int maxChannel = 0;      // largest difference of one channel, 0..255
    double meanChannel = 0;  // mean absolute difference over all channels
    size_t pixelsOver = 0;   // pixels with a channel differing by more than the threshold
};
ImageDifference CompareImages(const Image& a, const Image& b, int threshold);

}  // namespace Engine
