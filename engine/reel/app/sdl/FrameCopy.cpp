/*
 * Moves rendered pixels into window memory row by row and collects the window rectangles touched.
 * A whole copy paints the border colour over the full target before laying the picture on it; a
 * partial copy touches nothing outside the damage. The list is a member that each copy starts
 * afresh, so the returned reference shows the latest copy only.
 */
#include "reel/app/sdl/FrameCopy.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace reel {

namespace {

// `r` cut to the rectangle (0, 0, width, height).
PixelRect clipped(PixelRect r, int width, int height) {
    const int x0 = std::max(r.x, 0);
    const int y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.width, width);
    const int y1 = std::min(r.y + r.height, height);
    // Rectangles that miss the area get size 0, not a negative one, which isEmpty and the copy
    // rely on.
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

std::uint32_t* rowOf(const PixelTarget& t, int y) {
    // The pitch counts bytes and may exceed width * 4, so rows are stepped in bytes, not pixels.
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(t.pixels) +
                                            static_cast<std::ptrdiff_t>(y) * t.pitchBytes);
}

}  // namespace

void FrameCopy::copyRect(const FrameView& frame, PixelRect r, const PixelTarget& target,
                         PictureOffset at) {
    // In the picture, then in the window.
    r = clipped(r, frame.width, frame.height);
    PixelRect w = clipped({r.x + at.x, r.y + at.y, r.width, r.height}, target.width, target.height);
    if (w.isEmpty()) return;
    // Whatever the window cut off must be skipped in the source too: a rectangle at x 0 with
    // offset -10 starts at window x 0 and reads from frame x 10.
    const int sx = w.x - at.x;
    const int sy = w.y - at.y;
    const auto* src = reinterpret_cast<const unsigned char*>(frame.pixels) +
                      static_cast<std::ptrdiff_t>(sy) * frame.strideBytes +
                      static_cast<std::ptrdiff_t>(sx) * 4;
    const auto bytes = static_cast<std::size_t>(w.width) * 4;
    for (int row = 0; row < w.height; ++row) {
        std::memcpy(rowOf(target, w.y + row) + w.x, src, bytes);
        src += frame.strideBytes;
    }
    changed_.push_back(w);
}

const std::vector<PixelRect>& FrameCopy::copy(const FrameView& frame,
                                              const std::vector<PixelRect>& damage, bool whole,
                                              const PixelTarget& target, PictureOffset at,
                                              std::uint32_t border) {
    changed_.clear();
    if (!frame.pixels || !target.pixels) return changed_;
    if (whole) {
        const std::uint32_t fill = 0xFF000000u | border;
        for (int y = 0; y < target.height; ++y) std::fill_n(rowOf(target, y), target.width, fill);
        copyRect(frame, {0, 0, frame.width, frame.height}, target, at);
        // Replaces the picture's rectangle that copyRect added, since the border around it changed
        // as well.
        changed_.assign(1, {0, 0, target.width, target.height});
        return changed_;
    }
    for (const PixelRect& r : damage) copyRect(frame, r, target, at);
    return changed_;
}

}  // namespace reel
