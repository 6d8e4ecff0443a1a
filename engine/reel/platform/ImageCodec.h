#pragma once

#include "reel/core/Image.h"
#include "reel/core/Value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace reel {

// Pictures from outside are bounded before any pixel memory is taken.
struct DecodeLimits {
    int maxWidth = 8192;                               // pixels
    int maxHeight = 8192;                              // pixels
    std::size_t maxPixels = std::size_t{4096} * 4096;  // width x height
};

enum class PictureFormat { Unknown, Png, Jpeg };

// By magic bytes only; the name or the server's content type never decides.
PictureFormat detectPictureFormat(std::span<const std::uint8_t> bytes);

// PNG (libpng) or JPEG (libjpeg-turbo) into premultiplied ARGB32; anything else, a
// truncated or corrupt file, or dimensions past the limits fail with a reason.
std::optional<Image> decodePicture(std::span<const std::uint8_t> bytes,
                                   std::string* error = nullptr, const DecodeLimits& limits = {});

// PNG only (any colour type and depth), as decodePicture reads it: the one PNG decoder of
// the engine, for pictures from outside and for art libraries alike.
std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                               const DecodeLimits& limits = {});

// An image as PNG (8-bit RGBA, straight alpha).
std::optional<Bytes> encodePng(const Image& image, std::string* error = nullptr);

}  // namespace reel
