#pragma once

#include "reel/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace reel {

// Memory laid out as the window shows it: 32-bit pixels (the renderer's ARGB32 word,
// alpha ignored), `pitchBytes` apart.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitchBytes = 0;
};

// Where the renderer's picture lands inside the window, in window pixels; the picture is
// copied one to one, so a letterboxed picture is an offset and the renderer's output
// size.
struct PictureOffset {
    int x = 0;
    int y = 0;
};

// Copies the renderer's frame into the window's pixels and says which window rectangles
// changed. A whole copy fills the window around the picture with `border` (0xRRGGBB)
// and changes all of it; otherwise only the damaged rectangles are copied, moved by the
// offset and clipped to the window.
class FrameCopy {
  public:
    const std::vector<PixelRect>& copy(const FrameView& frame, const std::vector<PixelRect>& damage,
                                       bool whole, const PixelTarget& target, PictureOffset at,
                                       std::uint32_t border = 0);
    // The window rectangles the last copy changed.
    const std::vector<PixelRect>& changed() const { return changed_; }

  private:
    void copyRect(const FrameView& frame, PixelRect r, const PixelTarget& target, PictureOffset at);

    std::vector<PixelRect> changed_;
};

}  // namespace reel
