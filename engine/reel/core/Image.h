#pragma once

#include <cstdint>
#include <vector>

namespace reel {

// Pixels in memory: rows top to bottom, each pixel a 32-bit premultiplied ARGB word
// (alpha in the high byte), the layout Cairo's ARGB32 uses, so decoded pictures,
// snapshots and bitmaps move between the engine's modules without conversion.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(pixelCount(w, h), 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    std::uint32_t& at(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }

    static std::size_t pixelCount(int w, int h) {
        return w > 0 && h > 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) : 0;
    }
};

}  // namespace reel
