#pragma once

#include "reel/geom/Matrix.h"
#include "reel/geom/Rectangle.h"

#include <cairo.h>

namespace reel {
class Bitmap;
class DisplayObject;
class Graphics;
class TextField;
}  // namespace reel

namespace reel::cairo {

class FontSet;
class SurfacePool;

struct PaintContext {
    const FontSet* fonts = nullptr;
    // Where caches take their surfaces from; null makes each its own.
    SurfacePool* pool = nullptr;
    // Device pixels per stage unit, for lines that keep their thickness when scaled.
    double stageScale = 1;
    // Stage space to device space: where masks are placed.
    Matrix stageToDevice;
};

// What an object draws itself, below its children.
enum class ContentKind { None, Graphics, Text, Bitmap };
ContentKind contentKind(const DisplayObject& object);
// Null unless the object has vector art of its own.
const Graphics* graphicsOf(const DisplayObject& object);

// Paints the object's own content in its own space (the context's matrix maps that space
// to the device) at `alpha`, as one layer: overlapping fills and lines of the same
// object do not show through each other.
void paintContent(cairo_t* cr, const DisplayObject& object, double alpha, const PaintContext& ctx);

void paintGraphics(cairo_t* cr, const Graphics& graphics, double alpha, const PaintContext& ctx);
void paintText(cairo_t* cr, const TextField& text, double alpha, const PaintContext& ctx);
void paintBitmap(cairo_t* cr, const Bitmap& bitmap, double alpha);

// Draws a subtree straight from its vectors, skipping what is hidden, fully transparent
// or outside `clip` (device space). With `asRoot` the object's own visibility, alpha and
// mask are left out (snapshots, and masks, which are hidden themselves).
void paintSubtree(cairo_t* cr, const DisplayObject& object, const Matrix& toDevice, double alpha,
                  const PaintContext& ctx, const Rectangle& clip, bool asRoot = false);

// The device area an object's own content covers, with a margin for anti-aliasing.
Rectangle contentDeviceBounds(const DisplayObject& object, const Matrix& toDevice);
// The device area the object and its children cover (as paintSubtree draws it as the
// root), with the same margin.
Rectangle subtreeDeviceBounds(const DisplayObject& object, const Matrix& toDevice);

}  // namespace reel::cairo
