#pragma once

#include "reel/core/Image.h"
#include "reel/geom/Matrix.h"
#include "reel/geom/Rectangle.h"

#include <cairo.h>

#include <memory>
#include <string>

namespace reel::cairo {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

inline cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

// Marks the group `cr` draws into as drawn on. NOTE: cairo turns OVER onto a group that
// is still clear into SOURCE (a plain copy for opaque pixels), but pixman has no fast
// path for SOURCE from a stretched surface through an alpha: marked, the group takes
// OVER, the same result on a transparent group and several times faster there.
void markGroupDrawn(cairo_t* cr);

// A new transparent ARGB32 surface; null when the size is not drawable.
SurfacePtr makeSurface(int width, int height);
// A Cairo surface with a copy of the image's pixels (both premultiplied ARGB32).
SurfacePtr surfaceFromImage(const Image& image);
// A surface that reads the image's pixels in place; it must not outlive the image and
// must not be drawn into.
SurfacePtr viewOfImage(const Image& image);
// Copies an ARGB32 surface (or a rectangle of it) out as an image.
Image imageFromSurface(cairo_surface_t* surface);

bool writeImagePng(const Image& image, const std::string& path, std::string* error);

}  // namespace reel::cairo
