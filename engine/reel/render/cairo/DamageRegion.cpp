#include "reel/render/cairo/DamageRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace reel::cairo {

namespace {

long long areaOf(const PixelRect& r) {
    return static_cast<long long>(r.width) * static_cast<long long>(r.height);
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Pixels a merge would draw that neither rectangle needs (overlap counted once).
long long waste(const PixelRect& a, const PixelRect& b) {
    const int ix0 = std::max(a.x, b.x), iy0 = std::max(a.y, b.y);
    const int ix1 = std::min(a.x + a.width, b.x + b.width);
    const int iy1 = std::min(a.y + a.height, b.y + b.height);
    const long long overlap =
        ix1 > ix0 && iy1 > iy0 ? static_cast<long long>(ix1 - ix0) * (iy1 - iy0) : 0;
    return areaOf(unite(a, b)) - (areaOf(a) + areaOf(b) - overlap);
}

}  // namespace

void DamageRegion::reset(int width, int height) {
    width_ = width;
    height_ = height;
    rects_.clear();
}

void DamageRegion::add(const Rectangle& r) {
    if (r.isEmpty() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) ||
        !std::isfinite(r.height))
        return;
    const double x0 = std::max(0.0, std::floor(r.left()));
    const double y0 = std::max(0.0, std::floor(r.top()));
    const double x1 = std::min(static_cast<double>(width_), std::ceil(r.right()));
    const double y1 = std::min(static_cast<double>(height_), std::ceil(r.bottom()));
    if (x1 <= x0 || y1 <= y0) return;
    const PixelRect add{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                        static_cast<int>(y1 - y0)};
    // Keeps adding linear in the number of rectangles: a frame where everything moves
    // adds hundreds, and finish() must not see them all.
    std::size_t bestIndex = 0;
    long long best = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        const long long w = waste(rects_[i], add);
        if (unite(rects_[i], add) == rects_[i]) return;
        if (w < best) {
            best = w;
            bestIndex = i;
        }
    }
    if (rects_.size() >= kCollectLimit) {
        rects_[bestIndex] = unite(rects_[bestIndex], add);
        return;
    }
    rects_.push_back(add);
}

void DamageRegion::addAll() {
    rects_.clear();
    if (width_ > 0 && height_ > 0) rects_.push_back({0, 0, width_, height_});
}

void DamageRegion::finish() {
    // Merge while some pair wastes less than it saves in per-rectangle work, or while
    // there are too many rectangles; few rectangles keep the clip cheap.
    for (;;) {
        const std::size_t n = rects_.size();
        if (n < 2) return;
        long long best = std::numeric_limits<long long>::max();
        std::size_t bi = 0, bj = 0;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i + 1; j < n; ++j) {
                const long long w = waste(rects_[i], rects_[j]);
                if (w < best) {
                    best = w;
                    bi = i;
                    bj = j;
                }
            }
        }
        // Merging is free when a rectangle holds another or the two fit their union.
        const long long smaller = std::min(areaOf(rects_[bi]), areaOf(rects_[bj]));
        if (n <= kMaxRects && best > smaller / 4) return;
        rects_[bi] = unite(rects_[bi], rects_[bj]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

bool DamageRegion::intersects(const Rectangle& r) const {
    for (const PixelRect& d : rects_) {
        if (r.intersects({static_cast<double>(d.x), static_cast<double>(d.y),
                          static_cast<double>(d.width), static_cast<double>(d.height)}))
            return true;
    }
    return false;
}

int DamageRegion::area() const {
    long long total = 0;
    for (const PixelRect& r : rects_) total += areaOf(r);
    return static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
}

}  // namespace reel::cairo
