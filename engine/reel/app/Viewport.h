#pragma once

#include "reel/geom/Point.h"

namespace reel {

// Where the game's picture lies on an output (a canvas, a window), in output pixels.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The game is laid out upright. On an upright output the picture fills it (the layout
// follows the output's shape); on an output wider than tall it is a portrait picture of
// `aspect` (width over height) at the output's full height, in the middle, and the sides
// are left to the room's colour.
Viewport fitPortrait(int width, int height, double aspect);

// A point of the output in stage coordinates through the picture: `stretched` is the
// point as if the stage covered the whole output (how window events arrive), the result
// the point on the stage shown in the viewport (outside 0..stage when it is on a side).
Point throughViewport(Point stretched, const Viewport& viewport, int width, int height,
                      double stageWidth, double stageHeight);

// The most canvas pixels a page draws: the 2x phone's (390 x 844 CSS pixels at 2). A
// tablet at 2x would draw three times as many and miss frames while a tool is carried.
constexpr double kMaxCanvasPixels = 390.0 * 844.0 * 4.0;

// The density to draw a `cssWidth` x `cssHeight` canvas at, in canvas pixels per CSS
// pixel: `ratio`, lowered so that the canvas holds at most kMaxCanvasPixels.
double cappedDrawingRatio(double ratio, double cssWidth, double cssHeight);

}  // namespace reel
