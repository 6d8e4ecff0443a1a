#pragma once

#include "reel/geom/Rectangle.h"
#include "reel/render/Renderer.h"

#include <vector>

namespace reel::cairo {

// The parts of the frame to draw again, as a few whole-pixel rectangles inside the
// output. Nearby rectangles are merged when that adds little area, so a moving object
// costs one rectangle (old and new place together) rather than two overlapping ones.
class DamageRegion {
  public:
    // Past this many rectangles the cheapest pairs are merged.
    static constexpr std::size_t kMaxRects = 8;
    // Rectangles kept while adding; past it each new one joins its cheapest neighbour.
    static constexpr std::size_t kCollectLimit = 32;

    void reset(int width, int height);
    void add(const Rectangle& deviceArea);
    void addAll();
    // Merges; call once everything is added.
    void finish();

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return rects_.empty(); }
    const std::vector<PixelRect>& rects() const { return rects_; }
    bool intersects(const Rectangle& deviceArea) const;
    int area() const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<PixelRect> rects_;
};

}  // namespace reel::cairo
