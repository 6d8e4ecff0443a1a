#pragma once

#include "reel/geom/Matrix.h"
#include "reel/render/Renderer.h"
#include "reel/render/cairo/CairoHandles.h"
#include "reel/render/cairo/VectorPainter.h"

#include <cstdint>
#include <vector>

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
    void clear() {
        surface_.reset();
        tiles_.clear();
        cells_.clear();
    }

    // Whether the pixels stand for the content as they are (copied, or turned within
    // the tolerance).
    bool fits(std::uint64_t version, const Matrix& toDevice, double tolerance) const;
    // Whether they can stand for it stretched, until there is time to draw it anew.
    bool stretchable(std::uint64_t version, const Matrix& toDevice, double tolerance) const;
    // Whether they can stand for it shrunk, however far (enlarged within the tolerance).
    bool shrinkable(std::uint64_t version, const Matrix& toDevice, double tolerance) const;
    long long pixels() const;
    // False when the content is too large to keep (`maxPixels`) or cannot be drawn; the
    // caller paints it directly then.
    bool rasterise(const DisplayObject& object, std::uint64_t version, const Matrix& toDevice,
                   const PaintContext& ctx, long long maxPixels, Scope scope = Scope::Content);
    // The own content drawn a band of rows at a time, for about `budget` pixels a call
    // (taken off it; at least one row): the cache stands for the content once the last
    // band is in (Drawn), as rasterise would have left it at the transform of the first
    // call. Nothing shows of it before; a change of content or scale starts it over.
    // Cannot: too large to keep, or nothing to draw.
    enum class Progress { Drawn, Partly, Cannot };
    Progress rasteriseStep(const DisplayObject& object, std::uint64_t version,
                           const Matrix& toDevice, const PaintContext& ctx, long long maxPixels,
                           long long& budget);
    // Where a copy of the pixels lands for `toDevice`; false when they would be
    // stretched instead.
    bool placement(const Matrix& toDevice, PixelRect& at) const;
    // How stretched pixels are sampled: smoothly (bilinear), or from the nearest pixel,
    // several times cheaper, for art whose stretch changes every frame (the roughness is
    // lost in the motion; the art is composited smoothly again once still).
    enum class Filter { Smooth, Fast };
    void composite(cairo_t* cr, const Matrix& toDevice, double alpha,
                   Filter filter = Filter::Smooth) const;
    // The device area the pixels cover when composited for `toDevice` (empty when there
    // are none).
    Rectangle deviceBounds(const Matrix& toDevice) const;

    // Which squares of the pixels are fully transparent or fully opaque, measured once per
    // rasterisation (a pass over the pixels): copies skip what would add nothing, and
    // opaque art hides what lies under it.
    static constexpr int kTile = 32;
    bool measured() const { return surface_ && !tiles_.empty(); }
    void measure();
    // With the pixels copied to `at` (measured): whether they are opaque over all of `r`.
    bool opaqueOver(const PixelRect& at, const PixelRect& r) const;
    // The parts of `r` where the pixels copied to `at` (measured) are not transparent,
    // appended as rectangles; none when they would add nothing there.
    void visibleParts(const PixelRect& at, const PixelRect& r, std::vector<PixelRect>& out) const;

  private:
    Matrix stretchTo(const Matrix& toDevice) const;
    bool copyable(const Matrix& toDevice) const;
    // Where the pixels of `object` drawn at `toDevice` go: the phase-only transform and
    // the whole-pixel area; false when there is nothing to draw or it is too large.
    struct Area {
        Matrix phase;
        double x0 = 0, y0 = 0, w = 0, h = 0;
    };
    static bool areaOf(const DisplayObject& object, const Matrix& toDevice, long long maxPixels,
                       Scope scope, Area& out);
    void keep(SurfacePtr surface, std::uint64_t version, const Matrix& toDevice, const Area& a);

    // A drawing in bands under way: its surface, what it is of and the rows drawn.
    SurfacePtr partial_;
    std::uint64_t partialVersion_ = 0;
    Matrix partialDevice_;
    Area partialArea_;
    int partialRows_ = 0;

    SurfacePtr surface_;
    // One per kTile square of surface_, rows first (Tile); empty until measured.
    enum Tile : std::uint8_t { Clear, Mixed, Opaque };
    std::vector<std::uint8_t> tiles_;
    int tileColumns_ = 0;
    // The same for squares of kCell pixels: an edge of `r` across a square only partly
    // opaque looks at the pixels of one cell, not of the whole square.
    static constexpr int kCell = 8;
    std::vector<std::uint8_t> cells_;
    int cellColumns_ = 0;
    std::uint64_t version_ = 0;
    // The linear part of the transform the pixels were drawn with.
    Matrix linear_;
    // The sub-pixel phase of the translation at that time, and where the surface's
    // corner sits relative to the whole-pixel part of the translation.
    double fracX_ = 0, fracY_ = 0;
    int originX_ = 0, originY_ = 0;
};

}  // namespace reel::cairo
