#include "reel/render/cairo/LeafCache.h"

#include "reel/display/DisplayObject.h"
#include "reel/render/cairo/SurfacePool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace reel::cairo {

namespace {

Matrix linearPart(const Matrix& m) {
    return {m.a, m.b, m.c, m.d, 0, 0};
}

bool sameLinear(const Matrix& p, const Matrix& q) {
    constexpr double eps = 1e-9;
    return std::abs(p.a - q.a) < eps && std::abs(p.b - q.b) < eps && std::abs(p.c - q.c) < eps &&
           std::abs(p.d - q.d) < eps;
}

// The two scale factors of a 2x2 linear map (its singular values).
void scalesOf(const Matrix& k, double& s1, double& s2) {
    const double sum = k.a * k.a + k.b * k.b + k.c * k.c + k.d * k.d;
    const double det = std::abs(k.determinant());
    const double root = std::sqrt(std::max(0.0, sum * sum - 4 * det * det));
    s1 = std::sqrt(std::max(0.0, (sum + root) / 2));
    s2 = std::sqrt(std::max(0.0, (sum - root) / 2));
}

// How far, in device pixels, the cached pixels' far edges would land from where the
// content now is if they were copied unscaled: the stretch `k` applied across a
// surface of w x h pixels.
double driftOf(const Matrix& k, double w, double h) {
    return std::max(std::abs(k.a - 1) * w + std::abs(k.c) * h,
                    std::abs(k.b) * w + std::abs(k.d - 1) * h);
}

// A stretch without a turn or a shear worth drawing: a re-raster at the new scale
// stands in for it exactly.
bool isPureScale(const Matrix& k) {
    constexpr double eps = 1e-6;
    return std::abs(k.b) < eps && std::abs(k.c) < eps;
}

// `old` cleared to transparent when it is a surface of exactly width x height that
// nothing else holds; otherwise a new one (from the pool, which takes the old one's
// buffer back first).
SurfacePtr reuseOrMake(SurfacePtr old, int width, int height, SurfacePool* pool) {
    if (old && cairo_surface_get_reference_count(old.get()) == 1 &&
        cairo_image_surface_get_width(old.get()) == width &&
        cairo_image_surface_get_height(old.get()) == height) {
        cairo_surface_flush(old.get());
        std::memset(cairo_image_surface_get_data(old.get()), 0,
                    static_cast<std::size_t>(cairo_image_surface_get_stride(old.get())) *
                        static_cast<std::size_t>(height));
        cairo_surface_mark_dirty(old.get());
        return old;
    }
    old.reset();
    return makeSurface(pool, width, height);
}

}  // namespace

Matrix LeafCache::stretchTo(const Matrix& toDevice) const {
    return linear_.inverted().then(linearPart(toDevice));
}

bool LeafCache::copyable(const Matrix& toDevice) const {
    if (!surface_) return false;
    if (sameLinear(linear_, toDevice)) return true;
    if (!linear_.isInvertible()) return false;
    return driftOf(stretchTo(toDevice), cairo_image_surface_get_width(surface_.get()),
                   cairo_image_surface_get_height(surface_.get())) <= kVisibleDriftPx;
}

bool LeafCache::stretchable(std::uint64_t version, const Matrix& toDevice, double tolerance) const {
    if (!surface_ || version != version_) return false;
    if (copyable(toDevice)) return true;
    if (!linear_.isInvertible()) return false;
    // How the cached pixels would have to be stretched to stand for the content now.
    const Matrix k = stretchTo(toDevice);
    double s1 = 0, s2 = 0;
    scalesOf(k, s1, s2);
    return s1 <= 1 + tolerance && s2 >= 1 - tolerance;
}

bool LeafCache::shrinkable(std::uint64_t version, const Matrix& toDevice, double tolerance) const {
    if (!surface_ || version != version_) return false;
    if (copyable(toDevice)) return true;
    if (!linear_.isInvertible()) return false;
    double s1 = 0, s2 = 0;
    scalesOf(stretchTo(toDevice), s1, s2);
    return s1 <= 1 + tolerance;
}

bool LeafCache::fits(std::uint64_t version, const Matrix& toDevice, double tolerance) const {
    if (!surface_ || version != version_) return false;
    if (copyable(toDevice)) return true;
    // A visible change of scale alone is drawn anew: copies are cheaper to composite than
    // stretched pixels, and sharper. Turns stay stretched within the tolerance.
    return linear_.isInvertible() && !isPureScale(stretchTo(toDevice)) &&
           stretchable(version, toDevice, tolerance);
}

long long LeafCache::pixels() const {
    if (!surface_) return 0;
    return static_cast<long long>(cairo_image_surface_get_width(surface_.get())) *
           cairo_image_surface_get_height(surface_.get());
}

bool LeafCache::areaOf(const DisplayObject& object, const Matrix& toDevice, long long maxPixels,
                       Scope scope, Area& out) {
    if (!toDevice.isInvertible()) return false;
    const double ix = std::floor(toDevice.tx), iy = std::floor(toDevice.ty);
    out.phase = {toDevice.a, toDevice.b,       toDevice.c,
                 toDevice.d, toDevice.tx - ix, toDevice.ty - iy};
    const Rectangle area = scope == Scope::Content ? contentDeviceBounds(object, out.phase)
                                                   : subtreeDeviceBounds(object, out.phase);
    if (area.isEmpty() || !std::isfinite(area.width) || !std::isfinite(area.height)) return false;
    out.x0 = std::floor(area.left());
    out.y0 = std::floor(area.top());
    out.w = std::ceil(area.right()) - out.x0;
    out.h = std::ceil(area.bottom()) - out.y0;
    return out.w * out.h <= static_cast<double>(maxPixels) && out.w <= 16384 && out.h <= 16384;
}

void LeafCache::keep(SurfacePtr surface, std::uint64_t version, const Matrix& toDevice,
                     const Area& a) {
    surface_ = std::move(surface);
    tiles_.clear();
    version_ = version;
    linear_ = linearPart(toDevice);
    fracX_ = a.phase.tx;
    fracY_ = a.phase.ty;
    originX_ = static_cast<int>(a.x0);
    originY_ = static_cast<int>(a.y0);
}

LeafCache::Progress LeafCache::rasteriseStep(const DisplayObject& object, std::uint64_t version,
                                             const Matrix& toDevice, const PaintContext& ctx,
                                             long long maxPixels, long long& budget) {
    if (partial_ && (version != partialVersion_ || !sameLinear(partialDevice_, toDevice)))
        partial_.reset();
    if (!partial_) {
        clear();
        if (!areaOf(object, toDevice, maxPixels, Scope::Content, partialArea_))
            return Progress::Cannot;
        partial_ = makeSurface(ctx.pool, static_cast<int>(partialArea_.w),
                               static_cast<int>(partialArea_.h));
        if (!partial_) return Progress::Cannot;
        partialVersion_ = version;
        partialDevice_ = toDevice;
        partialRows_ = 0;
    }
    const Area& a = partialArea_;
    const int height = static_cast<int>(a.h);
    const auto rows = static_cast<int>(std::clamp<long long>(
        budget / std::max<long long>(static_cast<long long>(a.w), 1), 1, height - partialRows_));
    ContextPtr cr(cairo_create(partial_.get()));
    cairo_rectangle(cr.get(), 0, partialRows_, a.w, rows);
    cairo_clip(cr.get());
    const cairo_matrix_t m =
        toCairo({a.phase.a, a.phase.b, a.phase.c, a.phase.d, a.phase.tx - a.x0, a.phase.ty - a.y0});
    cairo_set_matrix(cr.get(), &m);
    paintContent(cr.get(), object, 1, ctx);
    cr.reset();
    partialRows_ += rows;
    budget -= static_cast<long long>(rows) * static_cast<long long>(a.w);
    if (partialRows_ < height) return Progress::Partly;
    cairo_surface_flush(partial_.get());
    keep(std::move(partial_), version, partialDevice_, a);
    return Progress::Drawn;
}

bool LeafCache::rasterise(const DisplayObject& object, std::uint64_t version,
                          const Matrix& toDevice, const PaintContext& ctx, long long maxPixels,
                          Scope scope) {
    // Empty on every way out but success; the old pixels may be drawn over below.
    SurfacePtr old = std::move(surface_);
    partial_.reset();
    Area a;
    if (!areaOf(object, toDevice, maxPixels, scope, a)) return false;
    const Matrix& phase = a.phase;
    const double x0 = a.x0, y0 = a.y0, w = a.w, h = a.h;

    // Art drawn again at the size it had (a change of content, a scale it comes back to)
    // clears and reuses its surface instead of freeing it and allocating another.
    SurfacePtr surface =
        reuseOrMake(std::move(old), static_cast<int>(w), static_cast<int>(h), ctx.pool);
    if (!surface) return false;
    ContextPtr cr(cairo_create(surface.get()));
    const cairo_matrix_t m =
        toCairo({phase.a, phase.b, phase.c, phase.d, phase.tx - x0, phase.ty - y0});
    if (scope == Scope::Content) {
        cairo_set_matrix(cr.get(), &m);
        paintContent(cr.get(), object, 1, ctx);
    } else {
        paintSubtree(cr.get(), object,
                     {phase.a, phase.b, phase.c, phase.d, phase.tx - x0, phase.ty - y0}, 1, ctx,
                     {0, 0, w, h}, true);
    }
    cr.reset();
    cairo_surface_flush(surface.get());
    keep(std::move(surface), version, toDevice, a);
    return true;
}

bool LeafCache::placement(const Matrix& toDevice, PixelRect& at) const {
    if (!copyable(toDevice)) return false;
    const int w = cairo_image_surface_get_width(surface_.get());
    const int h = cairo_image_surface_get_height(surface_.get());
    if (sameLinear(linear_, toDevice)) {
        // A move only: the nearest whole pixel (at most half a pixel off, and exact for
        // art that has not moved since it was drawn).
        at = {static_cast<int>(std::round(toDevice.tx - fracX_)) + originX_,
              static_cast<int>(std::round(toDevice.ty - fracY_)) + originY_, w, h};
        return true;
    }
    // A scale change too small to see: the pixels' middle on the content's middle, the
    // edges at most half the drift off.
    const Point centre =
        stretchTo(toDevice).apply({originX_ - fracX_ + w / 2.0, originY_ - fracY_ + h / 2.0});
    at = {static_cast<int>(std::round(centre.x + toDevice.tx - w / 2.0)),
          static_cast<int>(std::round(centre.y + toDevice.ty - h / 2.0)), w, h};
    return true;
}

Rectangle LeafCache::deviceBounds(const Matrix& toDevice) const {
    if (!surface_) return {};
    PixelRect at;
    if (placement(toDevice, at)) {
        return {static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.width),
                static_cast<double>(at.height)};
    }
    const Matrix k = stretchTo(toDevice);
    const Point off = k.apply({originX_ - fracX_, originY_ - fracY_});
    const Matrix place{k.a, k.b, k.c, k.d, off.x + toDevice.tx, off.y + toDevice.ty};
    // Bilinear filtering reaches half a pixel past the stretched edges.
    return place
        .applyBounds({0, 0, static_cast<double>(cairo_image_surface_get_width(surface_.get())),
                      static_cast<double>(cairo_image_surface_get_height(surface_.get()))})
        .inflated(1, 1);
}

void LeafCache::composite(cairo_t* cr, const Matrix& toDevice, double alpha, Filter filter) const {
    if (!surface_ || alpha <= 0) return;
    cairo_save(cr);
    PixelRect at;
    if (placement(toDevice, at)) {
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, surface_.get(), at.x, at.y);
    } else {
        // Surface pixel s shows local point L^-1 (s + origin - phase); place it at the
        // current transform.
        const Matrix k = stretchTo(toDevice);
        const Point off = k.apply({originX_ - fracX_, originY_ - fracY_});
        const cairo_matrix_t m =
            toCairo({k.a, k.b, k.c, k.d, off.x + toDevice.tx, off.y + toDevice.ty});
        cairo_set_matrix(cr, &m);
        cairo_set_source_surface(cr, surface_.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), filter == Filter::Fast
                                                           ? CAIRO_FILTER_NEAREST
                                                           : CAIRO_FILTER_BILINEAR);
    }
    if (alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

void LeafCache::measure() {
    if (!surface_) return;
    cairo_surface_flush(surface_.get());
    const int w = cairo_image_surface_get_width(surface_.get());
    const int h = cairo_image_surface_get_height(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    cellColumns_ = (w + kCell - 1) / kCell;
    const int cellRows = (h + kCell - 1) / kCell;
    cells_.assign(static_cast<std::size_t>(cellColumns_) * static_cast<std::size_t>(cellRows),
                  Mixed);
    // Per cell: the AND of its pixels (opaque when its alpha stays 0xFF) and the OR
    // (transparent when it stays 0: premultiplied, so no colour either).
    std::vector<std::uint32_t> all(static_cast<std::size_t>(cellColumns_));
    std::vector<std::uint32_t> any(static_cast<std::size_t>(cellColumns_));
    for (int cy = 0; cy < cellRows; ++cy) {
        std::fill(all.begin(), all.end(), 0xFFFFFFFFu);
        std::fill(any.begin(), any.end(), 0u);
        const int y1 = std::min(h, (cy + 1) * kCell);
        for (int y = cy * kCell; y < y1; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int cx = 0; cx < cellColumns_; ++cx) {
                const int x0 = cx * kCell, x1 = std::min(w, x0 + kCell);
                std::uint32_t a = 0xFFFFFFFFu, o = 0;
                for (int x = x0; x < x1; ++x) {
                    a &= row[x];
                    o |= row[x];
                }
                all[static_cast<std::size_t>(cx)] &= a;
                any[static_cast<std::size_t>(cx)] |= o;
            }
        }
        for (int cx = 0; cx < cellColumns_; ++cx) {
            std::uint8_t& c = cells_[static_cast<std::size_t>(cy * cellColumns_ + cx)];
            if (any[static_cast<std::size_t>(cx)] == 0)
                c = Clear;
            else if ((all[static_cast<std::size_t>(cx)] >> 24) == 0xFF)
                c = Opaque;
        }
    }
    // A square is clear or opaque when all its cells are.
    constexpr int per = kTile / kCell;
    tileColumns_ = (w + kTile - 1) / kTile;
    const int tileRows = (h + kTile - 1) / kTile;
    tiles_.assign(static_cast<std::size_t>(tileColumns_) * static_cast<std::size_t>(tileRows),
                  Mixed);
    for (int ty = 0; ty < tileRows; ++ty) {
        for (int tx = 0; tx < tileColumns_; ++tx) {
            bool clear = true, opaque = true;
            for (int cy = ty * per; cy < std::min(cellRows, (ty + 1) * per); ++cy) {
                for (int cx = tx * per; cx < std::min(cellColumns_, (tx + 1) * per); ++cx) {
                    const std::uint8_t c = cells_[static_cast<std::size_t>(cy * cellColumns_ + cx)];
                    clear = clear && c == Clear;
                    opaque = opaque && c == Opaque;
                }
            }
            tiles_[static_cast<std::size_t>(ty * tileColumns_ + tx)] =
                clear ? Clear : (opaque ? Opaque : Mixed);
        }
    }
}

namespace {

// The squares of a surface copied to `at` that `r` touches, clamped to the surface;
// false when `r` lies outside it altogether.
bool tileSpan(const PixelRect& at, const PixelRect& r, int tile, int& tx0, int& ty0, int& tx1,
              int& ty1) {
    const int x0 = std::max(r.x, at.x) - at.x, y0 = std::max(r.y, at.y) - at.y;
    const int x1 = std::min(r.x + r.width, at.x + at.width) - at.x;
    const int y1 = std::min(r.y + r.height, at.y + at.height) - at.y;
    if (x1 <= x0 || y1 <= y0) return false;
    tx0 = x0 / tile;
    ty0 = y0 / tile;
    tx1 = (x1 - 1) / tile + 1;
    ty1 = (y1 - 1) / tile + 1;
    return true;
}

}  // namespace

bool LeafCache::opaqueOver(const PixelRect& at, const PixelRect& r) const {
    if (!measured() || r.width <= 0 || r.height <= 0) return false;
    // All of `r` must lie on the pixels.
    if (r.x < at.x || r.y < at.y || r.x + r.width > at.x + at.width ||
        r.y + r.height > at.y + at.height)
        return false;
    int tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;
    if (!tileSpan(at, r, kTile, tx0, ty0, tx1, ty1)) return false;
    const int stride = cairo_image_surface_get_stride(surface_.get());
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const std::uint8_t t = tiles_[static_cast<std::size_t>(ty * tileColumns_ + tx)];
            if (t == Opaque) continue;
            if (t == Clear) return false;
            // A square only partly opaque may still be opaque where `r` takes of it (the
            // soft rim of art larger than the screen, outside the screen): its cells, and
            // the pixels of those `r` only partly takes.
            const int x0 = std::max(r.x - at.x, tx * kTile);
            const int x1 = std::min(r.x + r.width - at.x, (tx + 1) * kTile);
            const int y0 = std::max(r.y - at.y, ty * kTile);
            const int y1 = std::min(r.y + r.height - at.y, (ty + 1) * kTile);
            for (int cy = y0 / kCell; cy <= (y1 - 1) / kCell; ++cy) {
                for (int cx = x0 / kCell; cx <= (x1 - 1) / kCell; ++cx) {
                    const std::uint8_t c = cells_[static_cast<std::size_t>(cy * cellColumns_ + cx)];
                    if (c == Opaque) continue;
                    if (c == Clear) return false;
                    const int px0 = std::max(x0, cx * kCell), px1 = std::min(x1, (cx + 1) * kCell);
                    const int py0 = std::max(y0, cy * kCell), py1 = std::min(y1, (cy + 1) * kCell);
                    for (int y = py0; y < py1; ++y) {
                        const auto* row = reinterpret_cast<const std::uint32_t*>(
                            data + static_cast<std::ptrdiff_t>(y) * stride);
                        for (int x = px0; x < px1; ++x) {
                            if ((row[x] >> 24) != 0xFF) return false;
                        }
                    }
                }
            }
        }
    }
    return true;
}

void LeafCache::visibleParts(const PixelRect& at, const PixelRect& r,
                             std::vector<PixelRect>& out) const {
    int tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;
    if (!measured() || !tileSpan(at, r, kTile, tx0, ty0, tx1, ty1)) return;
    const int rx1 = r.x + r.width, ry1 = r.y + r.height;
    for (int ty = ty0; ty < ty1; ++ty) {
        // Runs of squares with something to add, clipped to `r`.
        for (int tx = tx0; tx < tx1;) {
            if (tiles_[static_cast<std::size_t>(ty * tileColumns_ + tx)] == Clear) {
                ++tx;
                continue;
            }
            int end = tx + 1;
            while (end < tx1 && tiles_[static_cast<std::size_t>(ty * tileColumns_ + end)] != Clear)
                ++end;
            const int x0 = std::max(r.x, at.x + tx * kTile);
            const int x1 = std::min(rx1, at.x + end * kTile);
            const int y0 = std::max(r.y, at.y + ty * kTile);
            const int y1 = std::min(ry1, at.y + (ty + 1) * kTile);
            if (x1 > x0 && y1 > y0) {
                // One rectangle for a run that continues the one above it.
                PixelRect part{x0, y0, x1 - x0, y1 - y0};
                if (!out.empty() && out.back().x == part.x && out.back().width == part.width &&
                    out.back().y + out.back().height == part.y)
                    out.back().height += part.height;
                else
                    out.push_back(part);
            }
            tx = end;
        }
    }
}

}  // namespace reel::cairo
