#pragma once

#include "reel/core/Image.h"
#include "reel/geom/Matrix.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace reel {

class DisplayObject;
class Stage;
class TextMeasurer;

// Whole device pixels: (x, y) is the top left corner.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

struct RendererOptions {
    // The output in device pixels; the stage is stretched over it along each axis.
    int width = 750;
    int height = 1024;
    // Behind the stage, 0xRRGGBB; the output is opaque.
    std::uint32_t background = 0xFFFFFF;
    // Font files; empty means DejaVu Sans found by name (fontconfig).
    std::string regularFont;
    std::string boldFont;
    // Draws the characters the two above lack (Chinese); empty means a Chinese font found
    // by name and language (Droid Sans Fallback first). Without one they show as boxes.
    std::string fallbackFont;
    // Cached art is rasterised again when its on-screen scale drifts past this relative
    // change (0.05 is 5 %); below it the cached pixels are composited scaled.
    double rescaleTolerance = 0.05;
    // Off: every frame is drawn again from the vectors (for comparisons).
    bool caching = true;
    // Cached art whose scale changes frame to frame is stretched with the nearest pixel's
    // colour instead of a bilinear blend (several times cheaper); off blends always.
    bool fastMotionFilter = true;
};

// The finished frame: premultiplied ARGB32 rows, `strideBytes` apart. Valid until the
// next render() or setOutputSize().
struct FrameView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int strideBytes = 0;
};

struct FrameStats {
    // Whether any pixel of the frame was drawn again.
    bool drawn = false;
    // The areas drawn again (device pixels) and how many objects were composited and
    // rasterised into their caches.
    int damagedPixels = 0;
    int composited = 0;
    int rasterised = 0;
    // Cached art on screen stretched roughly while it moves (RendererOptions::
    // fastMotionFilter), as the frame was left; none once all of it is still.
    int rough = 0;
};

// Draws a display tree into a frame of device pixels, keeping what it can between
// frames: a frame in which nothing changed draws nothing.
class Renderer {
  public:
    virtual ~Renderer();

    virtual void setOutputSize(int width, int height) = 0;
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;

    // Brings the frame up to date with `stage`; false when nothing on screen changed and
    // the frame was left as it was. One renderer per stage: it closes the stage's
    // change serial after each drawing.
    virtual bool render(Stage& stage) = 0;
    // The next render() draws everything again.
    virtual void invalidate() = 0;
    virtual FrameView frame() const = 0;
    // The device rectangles the last render() drew again (for partial uploads).
    virtual const std::vector<PixelRect>& damage() const = 0;
    virtual const FrameStats& lastStats() const = 0;
    // A copy of the finished frame.
    virtual Image frameImage() const = 0;

    // Draws `object` and its children into a new transparent image of width x height,
    // `transform` mapping the object's own space to the image's pixels. The object's
    // own position, alpha, visibility and mask are left out (as when it is drawn into a
    // picture); its children's are applied. Sizes below one give an empty image.
    virtual Image snapshot(const DisplayObject& object, int width, int height,
                           const Matrix& transform) = 0;
    // The stage's children stretched over width x height, on a transparent ground.
    virtual Image snapshotStage(const Stage& stage, int width, int height) = 0;
    // As snapshot(), for an object on the stage this renderer draws, taking each part's
    // pixels from what the renderer keeps of it for the screen (its caches, also of art
    // drawn ahead while hidden) where they stand for it at `transform`, and drawing only
    // the rest from the vectors: a picture at the output's own scale costs about a
    // copy of what is cached. Blending in another order may round a channel by one or
    // two. When the last frame showed the object just there, unchanged since, with
    // nothing else in the picture's area, the picture is that frame's pixels: opaque,
    // the background colour where the object leaves the area bare.
    virtual Image snapshotCached(const DisplayObject& object, int width, int height,
                                 const Matrix& transform);
    // The object as the last frame showed it, when it was there alone (nothing else drawn
    // in the picture's area) with `transform` mapping it to the output: a copy of the
    // frame's pixels (opaque, the background where it left the area bare), whatever
    // changed since. Empty otherwise. For a picture of a screen as the player last saw
    // it, at the cost of one copy.
    virtual Image lastSeen(const DisplayObject& object, int width, int height,
                           const Matrix& transform) {
        (void)object;
        (void)width;
        (void)height;
        (void)transform;
        return {};
    }
    // The share (0 to 1) of the device area of `object`'s art (its children's included)
    // that snapshotCached would take from kept pixels rather than paint from the vectors.
    virtual double cachedShare(const DisplayObject& object, const Matrix& transform) const {
        (void)object;
        (void)transform;
        return 0;
    }
    // Whether hidden art waiting to show (DisplayObject::setDrawAhead) is still being
    // drawn ahead, a part each render: a still screen's loop that sleeps leaves it undone.
    virtual bool drawingAhead() const { return false; }

    // PNG files; false (with the reason in `error` when given) when writing fails or the
    // image is empty.
    virtual bool writePng(const Image& image, const std::string& path,
                          std::string* error = nullptr) const = 0;
    bool writeFramePng(const std::string& path, std::string* error = nullptr) const {
        return writePng(frameImage(), path, error);
    }

    // Measures text with the fonts this renderer draws with; install it on the stage so
    // that layout and drawing agree.
    virtual std::shared_ptr<const TextMeasurer> textMeasurer() const = 0;

    // The renderer that last drew `stage` and still lives, or null: pictures of what is
    // on that stage are cheapest from what it keeps (snapshotCached). Renderers note
    // their drawings (noteDrawing); one game thread uses them.
    static Renderer* drawing(const Stage& stage);

  protected:
    void noteDrawing(const Stage& stage);
};

// The linked backend's renderer (reel_render_cairo provides it).
std::unique_ptr<Renderer> createRenderer(const RendererOptions& options = {});

}  // namespace reel
