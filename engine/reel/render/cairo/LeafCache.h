#pragma once

#include "reel/geom/Matrix.h"
#include "reel/render/Renderer.h"
#include "reel/render/cairo/CairoHandles.h"
#include "reel/render/cairo/VectorPainter.h"

#include <cstdint>

namespace reel::cairo {

// One object's own content (or its whole subtree) rasterised at its on-screen
// transform, composited each frame instead of painting the vectors again. The pixels stand for the
// content while its version holds and its on-screen transform differs by a move, by a change of
// scale too small to see (kVisibleDriftPx), or by a turn within the tolerance. Moves and unseen
// scale changes are plain copies to whole pixels; a turn is composited transformed; a visible
// change of scale alone is rasterised anew.
class LeafCache {
  public:
    // A cache whose edges would land this many device pixels or fewer from the
    // content's when copied unscaled is copied (half of it on each side).
    static constexpr double kVisibleDriftPx = 1.0;

    // What the pixels hold: the object's own content, or the object with its children (its
    // own place, alpha, visibility and mask left out, as in a snapshot).
    enum class Scope { Content, Subtree };

    bool empty() const { return !surface_; }
    void clear() { surface_.reset(); }

    // Whether the pixels stand for the content as they are (copied, or turned within
    // the tolerance).
    bool fits(std::uint64_t version, const Matrix& toDevice, double tolerance) const;
    // Whether they can stand for it stretched, until there is time to draw it anew.
    bool stretchable(std::uint64_t version, const Matrix& toDevice, double tolerance) const;
    long long pixels() const;
    // False when the content is too large to keep (`maxPixels`) or cannot be drawn; the
    // caller paints it directly then.
    bool rasterise(const DisplayObject& object, std::uint64_t version, const Matrix& toDevice,
                   const PaintContext& ctx, long long maxPixels, Scope scope = Scope::Content);
    // Where a copy of the pixels lands for `toDevice`; false when they would be
    // stretched instead.
    bool placement(const Matrix& toDevice, PixelRect& at) const;
    void composite(cairo_t* cr, const Matrix& toDevice, double alpha) const;
    // The device area the pixels cover when composited for `toDevice` (empty when there
    // are none).
    Rectangle deviceBounds(const Matrix& toDevice) const;

  private:
    Matrix stretchTo(const Matrix& toDevice) const;
    bool copyable(const Matrix& toDevice) const;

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
