/*
 * Moves pictures between Image, whose rows are packed 32-bit pixels, and Cairo ARGB32 surfaces,
 * whose rows may be padded. surfaceFromImage and imageFromSurface copy the pixels, while
 * viewOfImage borrows them, which writeImagePng uses to encode without a copy. Failure shows as a
 * null handle, an empty image, or false with a reason.
 */
#include "reel/render/cairo/CairoHandles.h"

#include <cstring>

namespace reel::cairo {

void markGroupDrawn(cairo_t* cr) {
    cairo_surface_t* group = cairo_get_group_target(cr);
    // Flushing finishes pending drawing first; marking dirty then makes Cairo drop what it assumed
    // about the group's content.
    cairo_surface_flush(group);
    cairo_surface_mark_dirty(group);
}

SurfacePtr makeSurface(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports failure through an error surface, not null, so the status must be asked; the
    // handle releases it on return.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return s;
}

SurfacePtr surfaceFromImage(const Image& image) {
    // A 4 x 3 image needs 12 pixels; with fewer the row copies would read past the end.
    if (image.empty() || image.pixels.size() < Image::pixelCount(image.width, image.height))
        return nullptr;
    SurfacePtr s = makeSurface(image.width, image.height);
    if (!s) return nullptr;
    // Writing behind Cairo's back needs a flush before and a dirty mark after, or it may keep
    // using stale content.
    cairo_surface_flush(s.get());
    unsigned char* dst = cairo_image_surface_get_data(s.get());
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(s.get()));
    const auto rowBytes = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        // Target offsets count bytes by stride, source offsets count pixels: row 2 of a 5 pixel
        // wide image starts at pixel 10.
        std::memcpy(dst + static_cast<std::size_t>(y) * stride,
                    image.pixels.data() +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width),
                    rowBytes);
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

// The surface owns no pixels, so the image must outlive it and its pixel vector must not be
// resized meanwhile.
SurfacePtr viewOfImage(const Image& image) {
    if (image.empty() || image.pixels.size() < Image::pixelCount(image.width, image.height))
        return nullptr;
    // ARGB32 rows are exactly four bytes a pixel, so the image's packed rows are a valid
    // Cairo stride. Cairo only reads a source surface.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data()));
    SurfacePtr s(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.width,
                                                     image.height, image.width * 4));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return s;
}

Image imageFromSurface(cairo_surface_t* surface) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return {};
    // Pending drawing must reach memory before the rows are read.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    Image image(w, h);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    for (int y = 0; y < h; ++y) {
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w),
                    src + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(w) * 4);
    }
    return image;
}

bool writeImagePng(const Image& image, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (image.empty()) return fail("the image is empty");
    SurfacePtr s = viewOfImage(image);
    if (!s) return fail("the image's pixels do not match its size");
    const cairo_status_t status = cairo_surface_write_to_png(s.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        return fail("cannot write " + path + ": " + cairo_status_to_string(status));
    return true;
}

}  // namespace reel::cairo
