#pragma once

#include "reel/art/ArtModel.h"

#include <string>
#include <string_view>

namespace reel {

// Parses path data in SVG syntax (M L H V C S Q T A Z, absolute and relative, implicit
// repeats, numbers run together as "1.5.5" or "10-5"). Arcs become cubic curves of at
// most a quarter turn each; smooth curves get their reflected control points.
// Throws std::invalid_argument with the offending position on malformed data.
PathData parseSvgPath(std::string_view data);

// Appends an elliptical arc from `from` to `to` (SVG arc parameters, rotation in
// degrees) as cubic segments.
void appendSvgArc(PathData& out, Point from, double rx, double ry, double rotationDeg,
                  bool largeArc, bool sweep, Point to);

}  // namespace reel
