/*
 * Turns the parsed art data into geometry and names that other code can use directly. An
 * ArtDrawing holds a compact list of numbers, and its outline is built afresh on each call as one
 * PathData of absolute segments, through two local helpers that append to the output. A transform
 * collapses into one matrix in a similar way. Nothing is cached and the model itself is not
 * changed.
 */
#include "reel/art/ArtModel.h"

#include <cmath>

namespace reel {

namespace {

// Control distance of a cubic quarter of a unit circle.
constexpr double kKappa = 0.5522847498307936;

void addSeg(PathData& out, PathSegment::Op op, Point a = {}, Point b = {}, Point c = {}) {
    PathSegment s;
    s.op = op;
    s.p[0] = a;
    s.p[1] = b;
    s.p[2] = c;
    out.push_back(s);
}

// Starts at (cx + rx, cy) and passes (cx, cy + ry) first. Control points lie kKappa radii from
// their end points along the tangent, so rx = 10 gives kx of about 5.52. The last cubic ends on
// the starting point.
void addEllipse(PathData& out, double cx, double cy, double rx, double ry) {
    const double kx = rx * kKappa, ky = ry * kKappa;
    addSeg(out, PathSegment::Op::Move, {cx + rx, cy});
    addSeg(out, PathSegment::Op::Cubic, {cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    addSeg(out, PathSegment::Op::Cubic, {cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    addSeg(out, PathSegment::Op::Cubic, {cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    addSeg(out, PathSegment::Op::Cubic, {cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    addSeg(out, PathSegment::Op::Close);
}

}  // namespace

std::string_view symbolKindName(SymbolKind kind) {
    switch (kind) {
        case SymbolKind::Clip:
            return "clip";
        case SymbolKind::Container:
            return "container";
        case SymbolKind::Picture:
            return "picture";
        case SymbolKind::Sound:
            return "sound";
        case SymbolKind::Data:
            return "bytes";
    }
    return "?";
}

// An explicit matrix wins outright; the five fields are then ignored, not combined with it.
Matrix ArtTransform::toMatrix() const {
    if (matrix) return *matrix;
    return Matrix::compose(x, y, scaleX, scaleY, rotation);
}

// The fixed shapes index params without checking its length, so it must already hold 4 numbers for
// Rect and Ellipse, 5 for RoundRect and 3 for Circle.
PathData ArtDrawing::outline() const {
    PathData out;
    const auto& p = params;
    switch (kind) {
        case Kind::Path:
            return path;
        case Kind::Rect:
            addSeg(out, PathSegment::Op::Move, {p[0], p[1]});
            addSeg(out, PathSegment::Op::Line, {p[0] + p[2], p[1]});
            addSeg(out, PathSegment::Op::Line, {p[0] + p[2], p[1] + p[3]});
            addSeg(out, PathSegment::Op::Line, {p[0], p[1] + p[3]});
            addSeg(out, PathSegment::Op::Close);
            break;
        case Kind::RoundRect: {
            const double x = p[0], y = p[1], w = p[2], h = p[3];
            // A radius larger than half a side would fold the corners over each other.
            const double r = std::max(0.0, std::min({p[4], w / 2, h / 2}));
            // Distance from the square corner to a control point. With w = 100, h = 40 and radius
            // 30, r is clamped to 20 and k is about 8.95.
            const double k = r * (1 - kKappa);
            addSeg(out, PathSegment::Op::Move, {x + r, y});
            addSeg(out, PathSegment::Op::Line, {x + w - r, y});
            addSeg(out, PathSegment::Op::Cubic, {x + w - k, y}, {x + w, y + k}, {x + w, y + r});
            addSeg(out, PathSegment::Op::Line, {x + w, y + h - r});
            addSeg(out, PathSegment::Op::Cubic, {x + w, y + h - k}, {x + w - k, y + h},
                   {x + w - r, y + h});
            addSeg(out, PathSegment::Op::Line, {x + r, y + h});
            addSeg(out, PathSegment::Op::Cubic, {x + k, y + h}, {x, y + h - k}, {x, y + h - r});
            addSeg(out, PathSegment::Op::Line, {x, y + r});
            addSeg(out, PathSegment::Op::Cubic, {x, y + k}, {x + k, y}, {x + r, y});
            addSeg(out, PathSegment::Op::Close);
            break;
        }
        case Kind::Circle:
            addEllipse(out, p[0], p[1], p[2], p[2]);
            break;
        case Kind::Ellipse:
            addEllipse(out, p[0], p[1], p[2], p[3]);
            break;
        case Kind::Polygon:
            // Takes the numbers in pairs; a leftover odd number is dropped, and an empty list
            // yields a lone Close.
            for (std::size_t i = 0; i + 1 < p.size(); i += 2)
                addSeg(out, i == 0 ? PathSegment::Op::Move : PathSegment::Op::Line,
                       {p[i], p[i + 1]});
            addSeg(out, PathSegment::Op::Close);
            break;
    }
    return out;
}

}  // namespace reel
