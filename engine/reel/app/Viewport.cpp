/*
 * Stateless arithmetic relates output pixels to the stage: the rectangle placed for the picture is
 * what points are later mapped back through.
 */
#include "reel/app/Viewport.h"

#include <algorithm>
#include <cmath>

namespace reel {

Viewport fitPortrait(int width, int height, double aspect) {
    if (width <= height || height <= 0 || !(aspect > 0)) return {0, 0, width, height};
    // Never wider than the output: a portrait aspect above 1 is no portrait.
    const int w =
        std::clamp(static_cast<int>(std::lround(height * std::min(aspect, 1.0))), 1, width);
    return {(width - w) / 2, 0, w, height};
}

Point throughViewport(Point stretched, const Viewport& viewport, int width, int height,
                      double stageWidth, double stageHeight) {
    if (width <= 0 || height <= 0 || viewport.width <= 0 || viewport.height <= 0 ||
        stageWidth <= 0 || stageHeight <= 0)
        return stretched;
    // Undo the stretch to output pixels first, then measure from the picture: with output width
    // 1000, a 500-wide picture at 250 and stage width 100, 25 becomes 250 and then 0.
    const double ox = stretched.x / stageWidth * width;
    const double oy = stretched.y / stageHeight * height;
    return {(ox - viewport.x) / viewport.width * stageWidth,
            (oy - viewport.y) / viewport.height * stageHeight};
}

double cappedDrawingRatio(double ratio, double cssWidth, double cssHeight) {
    const double area = cssWidth * cssHeight;
    if (!(area > 0) || !(ratio > 0)) return ratio;
    // Density multiplies both axes, hence the root: twice the 390 x 844 area gives sqrt(2).
    return std::min(ratio, std::sqrt(kMaxCanvasPixels / area));
}

}  // namespace reel
