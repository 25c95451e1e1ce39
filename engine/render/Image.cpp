/*
 * Creates, halves, flips, loads, saves and compares 8-bit images held as tightly packed rows.
 * Loading checks the file's size and the picture's dimensions before decoding, and always yields
 * four channels; one-channel images come from Coverage. Halving takes any channel count through
 * one row routine, with fixed-count versions for one and four channels, while comparison accepts
 * RGBA only.
 */
#include "engine/render/Image.h"

#include "engine/util/InputFile.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {

// A row of the half-size image: each value the rounded mean of the two by two
// it covers. `next` is the offset of the pixel right of each: none in an image
// one pixel wide. With the channels known the compiler vectorises the loop:
// the font atlas's mip levels were a tenth of the first frame.
template <int C>
void HalveRow(const uint8_t* top, const uint8_t* bottom, uint8_t* out, int halfWidth, int next,
              int channels) {
    // C of 0 means the count is known only at run time and comes from `channels`.
    const int c = C > 0 ? C : channels;
    for (int x = 0; x < halfWidth; ++x) {
        const uint8_t* a = top + 2 * x * c;
        const uint8_t* b = bottom + 2 * x * c;
        // The sum is taken in int, so four bytes of 255 do not overflow, and the added 2 rounds to
        // nearest: 1, 2, 2, 2 gives 9 / 4 = 2, where plain division would give 1.
        for (int i = 0; i < c; ++i)
            out[x * c + i] = static_cast<uint8_t>((a[i] + a[i + next] + b[i] + b[i + next] + 2) / 4);
    }
}

}  // namespace

Image Image::HalfSize() const {
    Image half;
    half.width = std::max(1, width / 2);
    half.height = std::max(1, height / 2);
    half.channels = channels;
    half.rgba.resize(static_cast<size_t>(half.width) * half.height * channels);
    // In a one-pixel-wide image each pixel stands in for its own right neighbour, which keeps the
    // read inside the row.
    const int next = width > 1 ? channels : 0;
    for (int y = 0; y < half.height; ++y) {
        // The clamp matters for an image one row high, where top and bottom are both row 0.
        const uint8_t* top = Pixel(0, std::min(2 * y, height - 1));
        const uint8_t* bottom = Pixel(0, std::min(2 * y + 1, height - 1));
        uint8_t* out = half.Pixel(0, y);
        if (channels == 1) {
            HalveRow<1>(top, bottom, out, half.width, next, 1);
        } else if (channels == 4) {
            HalveRow<4>(top, bottom, out, half.width, next, 4);
        } else {
            HalveRow<0>(top, bottom, out, half.width, next, channels);
        }
    }
    return half;
}

Image Image::Filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Image img;
    img.width = width;
    img.height = height;
    // Widening the first factor makes the whole product size_t, so large images do not overflow
    // int.
    img.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = a;
    }
    return img;
}

// Needs exactly one byte per pixel, since later reads through Pixel rely on the buffer matching
// the dimensions. The bytes are moved in, not copied.
Image Image::Coverage(int width, int height, std::vector<uint8_t> alpha) {
    if (alpha.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        throw std::invalid_argument("coverage image of " + std::to_string(width) + "x" +
                                    std::to_string(height) + " given " + std::to_string(alpha.size()) +
                                    " bytes");
    }
    Image img;
    img.width = width;
    img.height = height;
    img.channels = 1;
    img.rgba = std::move(alpha);
    return img;
}

void Image::FlipVertically() {
    size_t row = static_cast<size_t>(width) * channels;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in and leaves the middle one of an odd height: of 5 rows, 0
    // trades with 4 and 1 with 3.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &rgba[y * row];
        uint8_t* b = &rgba[(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

// An empty `why` means all has gone well so far. Each step is skipped once a reason is set, so the
// first failure is the one reported.
Image LoadImageFile(const std::string& path, std::string* error) {
    std::string bytes, why;
    if (path.empty()) why = "no file";
    // A reason given by ReadInputFile is kept; the general one fills in only when it gave none.
    if (why.empty() && !ReadInputFile(path, kMaxBinaryFileBytes, bytes, why) && why.empty())
        why = "the file cannot be read";
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Reads the dimensions without decoding the pixels, so an oversized picture is turned down
    // before its memory is allocated.
    if (why.empty() && !stbi_info_from_memory(data, size, &w, &h, &channels)) why = stbi_failure_reason();
    // Decoding a picture allocates width x height x 4 bytes: no more than a big texture's worth.
    if (why.empty() && (w > kMaxImageSide || h > kMaxImageSide)) {
        why = std::to_string(w) + "x" + std::to_string(h) + " pixels; at most " +
              std::to_string(kMaxImageSide) + " a side are read";
    }
    // The final 4 asks for RGBA whatever the file holds, which matches the default channel count
    // of Image; `channels` receives the file's own count.
    stbi_uc* pixels = why.empty() ? stbi_load_from_memory(data, size, &w, &h, &channels, 4) : nullptr;
    if (pixels == nullptr) {
        if (why.empty()) why = stbi_failure_reason();
        if (error) *error = "cannot read image '" + path + "': " + why;
        return {};
    }
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    // The decoder's buffer belongs to the caller and is released once its bytes are copied.
    stbi_image_free(pixels);
    return img;
}

bool SavePng(const std::string& path, const Image& image) {
    if (image.Empty()) return false;
    // The last argument is the length of a row in bytes; rows follow each other without padding.
    return stbi_write_png(path.c_str(), image.width, image.height, image.channels, image.rgba.data(),
                          image.width * image.channels) != 0;
}

// When `sameSize` is false, also for images that are not RGBA, the other results stay zero, so
// look at it first.
ImageDifference CompareImages(const Image& a, const Image& b, int threshold) {
    ImageDifference d;
    d.sameSize = a.width == b.width && a.height == b.height && a.channels == 4 && b.channels == 4;
    if (!d.sameSize || a.Empty()) return d;
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c) {
            int diff = std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c]));
            worst = std::max(worst, diff);
            // Channel differences of 3, 0, 10 and 0 add 13 to the sum, but the pixel counts once,
            // by its worst channel: 10 is over a threshold of 8.
            sum += diff;
        }
        d.maxChannel = std::max(d.maxChannel, worst);
        if (worst > threshold) ++d.pixelsOver;
    }
    // Divides by the number of bytes, so this is a mean per channel, not per pixel.
    d.meanChannel = sum / static_cast<double>(a.rgba.size());
    return d;
}

}  // namespace Engine
