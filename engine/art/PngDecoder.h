#pragma once

#include "core/Image.h"
#include "core/Value.h"

namespace reel {

// Largest picture side accepted, in pixels: a corrupt header must not make us allocate
// gigabytes.
inline constexpr int kMaxPictureSide = 8192;

// Decodes a PNG (any colour type and depth) into premultiplied ARGB32. Throws
// std::runtime_error saying why when the bytes are not a usable PNG.
Image decodePng(const Bytes& data);

}  // namespace reel
