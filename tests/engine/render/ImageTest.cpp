#include "engine/render/Image.h"

#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Fennel::Test {
namespace {

using Engine::Image;

// Each value of the half-size image is the rounded mean of the two by two it
// covers; an odd last row or column is left out, and an image one pixel wide
// or tall pairs that pixel with itself.
uint8_t Expected(const Image& img, int x, int y, int i) {
    const int x0 = std::min(2 * x, img.width - 1), x1 = std::min(2 * x + 1, img.width - 1);
    const int y0 = std::min(2 * y, img.height - 1), y1 = std::min(2 * y + 1, img.height - 1);
    const int sum = img.Pixel(x0, y0)[i] + img.Pixel(x1, y0)[i] + img.Pixel(x0, y1)[i] + img.Pixel(x1, y1)[i];
    return static_cast<uint8_t>((sum + 2) / 4);
}

TEST(ImageTest, AHalfSizeImageAveragesEachTwoByTwoForEveryShape) {
    struct Shape {
        int width, height, channels;
    };
    const Shape shapes[] = {{64, 32, 4}, {7, 5, 4}, {1, 9, 4}, {9, 1, 1}, {1, 1, 4}, {33, 17, 1}, {6, 4, 3}};
    Engine::Random::Seed(7);
    for (const Shape& s : shapes) {
        Image img;
        img.width = s.width;
        img.height = s.height;
        img.channels = s.channels;
        img.rgba.resize(static_cast<size_t>(s.width) * s.height * s.channels);
        for (uint8_t& v : img.rgba)
            v = static_cast<uint8_t>(Engine::Random::Range(0, 256));
        const Image half = img.HalfSize();
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + "x" +
                     std::to_string(s.channels));
        ASSERT_EQ(std::max(1, s.width / 2), half.width);
        ASSERT_EQ(std::max(1, s.height / 2), half.height);
        ASSERT_EQ(s.channels, half.channels);
        for (int y = 0; y < half.height; ++y) {
            for (int x = 0; x < half.width; ++x) {
                for (int i = 0; i < s.channels; ++i)
                    ASSERT_EQ(Expected(img, x, y, i), half.Pixel(x, y)[i])
                        << x << "," << y << " channel " << i;
            }
        }
    }
}

}  // namespace
}  // namespace Fennel::Test
