#pragma once

#include "reel/geom/Matrix.h"
#include "reel/render/cairo/CairoHandles.h"
#include "reel/render/cairo/VectorPainter.h"

#include <cstdint>

namespace reel::cairo {

// One object's own content rasterised at its on-screen transform, composited each
// frame instead of painting the vectors again. The pixels stand for the content while
// its version holds and its on-screen scale stays within the tolerance; a move by whole
// pixels is a plain copy, a turn or a small scale change is composited transformed.
class LeafCache {
  public:
    bool empty() const { return !surface_; }
    void clear() { surface_.reset(); }

    bool fits(std::uint64_t version, const Matrix& toDevice, double tolerance) const;
    // False when the content is too large to keep (`maxPixels`) or cannot be drawn; the
    // caller paints it directly then.
    bool rasterise(const DisplayObject& object, std::uint64_t version, const Matrix& toDevice,
                   const PaintContext& ctx, long long maxPixels);
    void composite(cairo_t* cr, const Matrix& toDevice, double alpha) const;

  private:
    SurfacePtr surface_;
    std::uint64_t version_ = 0;
    // The linear part of the transform the pixels were drawn with.
    Matrix linear_;
    // The sub-pixel phase of the translation at that time, and where the surface's
    // corner sits relative to the whole-pixel part of the translation.
    double fracX_ = 0, fracY_ = 0;
    int originX_ = 0, originY_ = 0;
};

}  // namespace reel::cairo
