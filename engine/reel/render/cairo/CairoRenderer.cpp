/*
 * Redraws the part of the output that changed and keeps the rest of the last frame as it was. With
 * caching on, the compositor compares the tree with the last drawn serial, reports damage and
 * prepares its caches before it draws inside the damage clip; with caching off, any change
 * repaints the whole frame. The serial, the remembered stage and the flag for a frame owed whole
 * tie the pixels to a state of the tree. The snapshot methods rely on that state to decide whether
 * they may copy the frame or use the caches, so it must change together with the frame.
 */
#include "reel/render/cairo/CairoRenderer.h"

#include "reel/display/Stage.h"
#include "reel/render/cairo/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace reel {

std::unique_ptr<Renderer> createRenderer(const RendererOptions& options) {
    return std::make_unique<cairo::CairoRenderer>(options);
}

namespace cairo {

namespace {

// Each axis is stretched on its own, so the stage fills the output without keeping its
// proportions: a 500x400 stage in a 1000x400 output gets scales 2 and 1. A stage size of zero or
// less counts as 1, which avoids a division by zero.
Matrix stretchOf(const Stage& stage, int width, int height) {
    const double sw = stage.stageWidth() > 0 ? stage.stageWidth() : 1;
    const double sh = stage.stageHeight() > 0 ? stage.stageHeight() : 1;
    return Matrix::scaling(width / sw, height / sh);
}

}  // namespace

// Members are built in the order the class declares them, so the fonts exist before the measurer
// that is built from them.
CairoRenderer::CairoRenderer(const RendererOptions& options)
    : options_(options),
      fonts_(options.regularFont, options.boldFont, options.fallbackFont),
      measurer_(std::make_shared<CairoTextMeasurer>(fonts_)),
      compositor_(
          CompositorSettings{std::max(0.0, options.rescaleTolerance), options.fastMotionFilter}) {
    setOutputSize(options.width, options.height);
}

CairoRenderer::~CairoRenderer() = default;

void CairoRenderer::setOutputSize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // The frame is part of the test, so after a failed allocation a call with the same size tries
    // again.
    if (frame_ && width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    frame_ = makeSurface(width_, height_);
    damage_.reset(width_, height_);
    // The new surface is transparent and holds nothing of the old frame, so the next render must
    // cover it all.
    everything_ = true;
}

PaintContext CairoRenderer::contextFor(const Matrix& stageToDevice) const {
    PaintContext ctx;
    ctx.fonts = &fonts_;
    ctx.pool = &pool_;
    ctx.stageToDevice = stageToDevice;
    // The square root of the area scale gives one number for an uneven stretch: scales 2 and 8
    // give determinant 16 and so 4. The absolute value keeps mirrored matrices valid.
    ctx.stageScale = std::sqrt(std::abs(stageToDevice.determinant()));
    return ctx;
}

bool CairoRenderer::render(Stage& stage) {
    stats_ = {};
    pool_.endFrame();
    damage_.reset(width_, height_);
    if (!frame_) return false;
    // Serials recorded for one stage say nothing about another, so a switch of stage forces a
    // whole redraw.
    if (stage_ != &stage) {
        stage_ = &stage;
        everything_ = true;
    }
    noteDrawing(stage);
    const bool changed = everything_ || stage.changedSince(drawnSerial_);
    const Matrix stretch = stretchOf(stage, width_, height_);
    const PaintContext ctx = contextFor(stretch);
    if (options_.caching) {
        // A still frame stops here: the tree says nothing changed (masks included: a
        // mask's change stamps what it masks).
        compositor_.sync(stage, stretch, drawnSerial_, everything_, damage_);
        compositor_.prepare(ctx, stats_);
    } else if (changed) {
        damage_.addAll();
    }
    // Merging has to come after the last addition and before the clip, since the clip and the
    // compositor both read the final rectangles.
    damage_.finish();
    // Both are updated before the early return, so a call that damages nothing also moves the
    // serial on, and the next call compares against this one.
    everything_ = false;
    drawnSerial_ = stage.closeSerial();
    if (damage_.empty()) return false;

    ContextPtr cr(cairo_create(frame_.get()));
    // The rectangles go into one path before clipping. Clipping to them one at a time would
    // intersect them, and two separate rectangles would leave nothing to draw.
    for (const PixelRect& r : damage_.rects())
        cairo_rectangle(cr.get(), r.x, r.y, r.width, r.height);
    cairo_clip(cr.get());
    if (options_.caching) {
        compositor_.draw(cr.get(), damage_, ctx, options_.background, stats_);
    } else {
        // Only the low 24 bits count, and the paint is opaque: 0x336699 becomes 0.2, 0.4, 0.6.
        // OVER is set again afterwards because the tree has to blend with this background.
        const std::uint32_t bg = options_.background;
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr.get(), ((bg >> 16) & 0xFF) / 255.0, ((bg >> 8) & 0xFF) / 255.0,
                             (bg & 0xFF) / 255.0);
        cairo_paint(cr.get());
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
        paintSubtree(cr.get(), stage, stretch, 1, ctx,
                     {0, 0, static_cast<double>(width_), static_cast<double>(height_)}, true);
    }
    // The flush completes pending drawing before frame() and copyFrameOf() read the pixels
    // directly.
    cr.reset();
    cairo_surface_flush(frame_.get());
    stats_.drawn = true;
    stats_.damagedPixels = damage_.area();
    return true;
}

// The view borrows the frame's pixels: the next drawing changes them in place, and a change of
// output size frees them. Without a frame it is empty.
FrameView CairoRenderer::frame() const {
    if (!frame_) return {};
    return {reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(frame_.get())),
            width_, height_, cairo_image_surface_get_stride(frame_.get())};
}

Image CairoRenderer::frameImage() const {
    return imageFromSurface(frame_.get());
}

Image CairoRenderer::snapshot(const DisplayObject& object, int width, int height,
                              const Matrix& transform) {
    SurfacePtr surface = makeSurface(width, height);
    if (!surface) return {};
    // Masks sit at their place on the stage: map the stage into the picture through the
    // object's own place.
    const Matrix stageToPicture = object.concatenatedMatrix().inverted().then(transform);
    PaintContext ctx = contextFor(stageToPicture);
    // The scale from contextFor() includes the inverse of the object's own place. For an object at
    // scale 2 drawn with an identity transform it would be 0.5, while the picture shows the object
    // at 1.
    ctx.stageScale = std::sqrt(std::abs(transform.determinant()));
    ContextPtr cr(cairo_create(surface.get()));
    paintSubtree(cr.get(), object, transform, 1, ctx,
                 {0, 0, static_cast<double>(width), static_cast<double>(height)}, true);
    cr.reset();
    return imageFromSurface(surface.get());
}

// Tries the frame copy first and composes from the caches otherwise. Objects outside the last
// rendered stage go through snapshot(), because the caches and the serial belong to that stage.
Image CairoRenderer::snapshotCached(const DisplayObject& object, int width, int height,
                                    const Matrix& transform) {
    if (!options_.caching || !stage_ || object.stage() != stage_)
        return snapshot(object, width, height, transform);
    if (width <= 0 || height <= 0) return {};
    Image picture(width, height);
    if (copyFrameOf(object, transform, picture, true)) return picture;
    // Drawn in place into the image's pixels: a screen-sized picture is not copied again.
    SurfacePtr surface(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(picture.pixels.data()),
                                            CAIRO_FORMAT_ARGB32, width, height, width * 4));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
    const Matrix stageToPicture = object.concatenatedMatrix().inverted().then(transform);
    PaintContext ctx = contextFor(stageToPicture);
    ctx.stageScale = std::sqrt(std::abs(transform.determinant()));
    ContextPtr cr(cairo_create(surface.get()));
    compositor_.paintFromCaches(cr.get(), object, transform, ctx, drawnSerial_);
    cr.reset();
    cairo_surface_flush(surface.get());
    return picture;
}

namespace {

// Matrices reached through different multiplications differ by rounding, so an exact comparison
// would miss usable frames.
bool nearlyEqual(const Matrix& p, const Matrix& q) {
    constexpr double e = 1e-9;
    return std::abs(p.a - q.a) < e && std::abs(p.b - q.b) < e && std::abs(p.c - q.c) < e &&
           std::abs(p.d - q.d) < e && std::abs(p.tx - q.tx) < e && std::abs(p.ty - q.ty) < e;
}

}  // namespace

bool CairoRenderer::copyFrameOf(const DisplayObject& object, const Matrix& transform,
                                Image& picture, bool unchangedOnly) const {
    // The frame is the picture when it is drawn (not owed whole), the object was drawn
    // where the picture puts it with nothing else there, and (when asked) it stands
    // unchanged since.
    if (everything_ || !frame_ || !stage_ || object.stage() != stage_ || picture.width > width_ ||
        picture.height > height_)
        return false;
    // Without this check the object may have moved or changed since the drawing, so its present
    // matrix proves nothing and the compositor's answer alone decides.
    if (unchangedOnly) {
        if (object.changedSince(drawnSerial_)) return false;
        const Matrix toDevice =
            object.concatenatedMatrix().then(stretchOf(*stage_, width_, height_));
        if (!nearlyEqual(toDevice, transform)) return false;
    }
    const Rectangle area{0, 0, static_cast<double>(picture.width),
                         static_cast<double>(picture.height)};
    if (!compositor_.aloneOnScreen(object, transform, area)) return false;
    const auto* rows = cairo_image_surface_get_data(frame_.get());
    const int stride = cairo_image_surface_get_stride(frame_.get());
    const auto rowBytes = static_cast<std::size_t>(picture.width) * 4;
    // Copies from the frame's top left corner, row by row, since the strides differ: with a
    // picture 100 wide and a frame 800 wide, row 2 is read at byte 6400 and written at pixel 200.
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(picture.pixels.data() +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width),
                    rows + static_cast<std::ptrdiff_t>(y) * stride, rowBytes);
    }
    return true;
}

// Accepts a frame that is older than the object's latest change, unlike snapshotCached(), and
// gives an empty image instead of painting when the frame cannot serve.
Image CairoRenderer::lastSeen(const DisplayObject& object, int width, int height,
                              const Matrix& transform) {
    if (!options_.caching || width <= 0 || height <= 0) return {};
    Image picture(width, height);
    if (!copyFrameOf(object, transform, picture, false)) return {};
    return picture;
}

double CairoRenderer::cachedShare(const DisplayObject& object, const Matrix& transform) const {
    if (!options_.caching || !stage_ || object.stage() != stage_) return 0;
    return compositor_.cachedShare(object, transform, drawnSerial_);
}

Image CairoRenderer::snapshotStage(const Stage& stage, int width, int height) {
    return snapshot(stage, width, height, stretchOf(stage, width, height));
}

bool CairoRenderer::writePng(const Image& image, const std::string& path,
                             std::string* error) const {
    return writeImagePng(image, path, error);
}

std::shared_ptr<const TextMeasurer> CairoRenderer::textMeasurer() const {
    return measurer_;
}

}  // namespace cairo
}  // namespace reel
