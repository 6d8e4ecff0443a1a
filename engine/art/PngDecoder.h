#pragma once

#include "core/Image.h"
#include "core/Value.h"

#include <cstdint>

namespace reel {

// Largest picture side accepted, in pixels: a corrupt header must not make us allocate
// gigabytes.
inline constexpr int kMaxPictureSide = 8192;
// Largest picture accepted, in pixels (decoding one costs about 8 bytes a pixel): a long
// strip may use the full side, a square at most 4096 x 4096.
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{4096} * 4096;

// Decodes a PNG (any colour type and depth) into premultiplied ARGB32. Throws
// std::runtime_error saying why when the bytes are not a usable PNG.
Image decodePng(const Bytes& data);

}  // namespace reel
