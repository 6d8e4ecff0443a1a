/*
 * Decodes PNG bytes through libpng's simplified API in two steps: the header first, then, once the
 * size is accepted, the pixels. Each failure frees libpng's state before it throws.
 */
#include "art/PngDecoder.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace reel {

Image decodePng(const Bytes& data) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) {
        std::string why = png.message;
        png_image_free(&png);
        throw std::runtime_error("not a readable PNG: " + why);
    }
    // Checked before the pixel buffers are allocated, since the sizes come from the file's header.
    if (png.width == 0 || png.height == 0 || png.width > kMaxPictureSide ||
        png.height > kMaxPictureSide) {
        png_image_free(&png);
        throw std::runtime_error("PNG size " + std::to_string(png.width) + "x" +
                                 std::to_string(png.height) + " is outside 1.." +
                                 std::to_string(kMaxPictureSide));
    }
    // 8192 x 2048 is exactly at the limit and passes; 8192 x 8192 passes the check on the sides
    // but is refused here.
    if (std::uint64_t{png.width} * png.height > kMaxPicturePixels) {
        png_image_free(&png);
        throw std::runtime_error("PNG size " + std::to_string(png.width) + "x" +
                                 std::to_string(png.height) + " is more than " +
                                 std::to_string(kMaxPicturePixels) + " pixels");
    }
    // Makes libpng convert every colour type and depth to 4 bytes a pixel. It must be set before
    // PNG_IMAGE_SIZE, which depends on the format.
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        std::string why = png.message;
        png_image_free(&png);
        throw std::runtime_error("broken PNG data: " + why);
    }
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2],
                            a = rgba[i * 4 + 3];
        // Premultiply with rounding, as Cairo expects.
        auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        // For alpha 128 a channel of 200 becomes (25600 + 127) / 255 = 100. A channel never
        // exceeds its alpha, so the shifted parts cannot overlap.
        image.pixels[i] = (a << 24) | (pre(r) << 16) | (pre(g) << 8) | pre(b);
    }
    return image;
}

}  // namespace reel
