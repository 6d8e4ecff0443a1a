#include "reel/render/cairo/LeafCache.h"

#include "reel/display/DisplayObject.h"

#include <cmath>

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

}  // namespace

bool LeafCache::fits(std::uint64_t version, const Matrix& toDevice, double tolerance) const {
    if (!surface_ || version != version_) return false;
    if (sameLinear(linear_, toDevice)) return true;
    if (!linear_.isInvertible()) return false;
    // How the cached pixels would have to be stretched to stand for the content now.
    const Matrix k = linear_.inverted().then(linearPart(toDevice));
    double s1 = 0, s2 = 0;
    scalesOf(k, s1, s2);
    return s1 <= 1 + tolerance && s2 >= 1 - tolerance;
}

bool LeafCache::rasterise(const DisplayObject& object, std::uint64_t version,
                          const Matrix& toDevice, const PaintContext& ctx, long long maxPixels) {
    surface_.reset();
    if (!toDevice.isInvertible()) return false;
    const double ix = std::floor(toDevice.tx), iy = std::floor(toDevice.ty);
    const Matrix phase{toDevice.a, toDevice.b,       toDevice.c,
                       toDevice.d, toDevice.tx - ix, toDevice.ty - iy};
    const Rectangle area = contentDeviceBounds(object, phase);
    if (area.isEmpty() || !std::isfinite(area.width) || !std::isfinite(area.height)) return false;
    const double x0 = std::floor(area.left()), y0 = std::floor(area.top());
    const double w = std::ceil(area.right()) - x0, h = std::ceil(area.bottom()) - y0;
    if (w * h > static_cast<double>(maxPixels) || w > 16384 || h > 16384) return false;

    SurfacePtr surface = makeSurface(static_cast<int>(w), static_cast<int>(h));
    if (!surface) return false;
    ContextPtr cr(cairo_create(surface.get()));
    const cairo_matrix_t m =
        toCairo({phase.a, phase.b, phase.c, phase.d, phase.tx - x0, phase.ty - y0});
    cairo_set_matrix(cr.get(), &m);
    paintContent(cr.get(), object, 1, ctx);
    cr.reset();
    cairo_surface_flush(surface.get());

    surface_ = std::move(surface);
    version_ = version;
    linear_ = linearPart(toDevice);
    fracX_ = phase.tx;
    fracY_ = phase.ty;
    originX_ = static_cast<int>(x0);
    originY_ = static_cast<int>(y0);
    return true;
}

void LeafCache::composite(cairo_t* cr, const Matrix& toDevice, double alpha) const {
    if (!surface_ || alpha <= 0) return;
    cairo_save(cr);
    if (sameLinear(linear_, toDevice)) {
        // A move only: copy the pixels to the nearest whole pixel (at most half a pixel
        // off, and exact for art that has not moved since it was drawn).
        const double x = std::round(toDevice.tx - fracX_) + originX_;
        const double y = std::round(toDevice.ty - fracY_) + originY_;
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, surface_.get(), x, y);
    } else {
        // Surface pixel s shows local point L^-1 (s + origin - phase); place it at the
        // current transform.
        const Matrix k = linear_.inverted().then(linearPart(toDevice));
        const Point off = k.apply({originX_ - fracX_, originY_ - fracY_});
        const cairo_matrix_t m =
            toCairo({k.a, k.b, k.c, k.d, off.x + toDevice.tx, off.y + toDevice.ty});
        cairo_set_matrix(cr, &m);
        cairo_set_source_surface(cr, surface_.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    }
    if (alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

}  // namespace reel::cairo
