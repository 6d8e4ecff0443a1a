/*
 * Records drawing calls as a list of paths, each a fill with the strokes drawn along with it, and
 * answers bounds and hit tests from a flattened copy. The shape helpers reduce to moveTo, the line
 * and curve calls and closeContour; the line and curve calls meet in addSegment, which appends to
 * the open fill, the current stroke, or both. Moves and line style changes only set state (pen,
 * line, contour flags) that the next segment turns into commands. Recorded segments bump the
 * version through changed(), which tells ensureFlattened that its cached polylines and boxes are
 * out of date.
 */
#include "reel/display/Graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace reel {

namespace {

// Control-point distance of a quarter ellipse drawn as one cubic curve.
constexpr double kKappa = 0.5522847498307936;
// The gradient box of the art's drawing model spans this many units each way.
constexpr double kGradientUnit = 1638.4;
// Curves become at most this many segments, at least two; about one per 3 units of
// control polygon keeps hit tests within a fraction of a unit.
constexpr int kMaxCurveSegments = 64;
constexpr double kUnitsPerSegment = 3.0;

bool finite(double a) {
    return std::isfinite(a);
}
bool finite(double a, double b) {
    return std::isfinite(a) && std::isfinite(b);
}

// The control polygon is never shorter than its curve, so its length is a cautious measure: 30
// units give 10 segments, 200 units would give 67 and are cut to 64, and a length of 0 still gives
// 2.
int segmentsFor(double polygonLength) {
    const int n = static_cast<int>(std::ceil(polygonLength / kUnitsPerSegment));
    return std::clamp(n, 2, kMaxCurveSegments);
}

// Appends one polyline per contour to `out`. A contour is created by the first segment after a
// move or a close, not by the move itself, so a move with nothing drawn after it leaves no contour
// behind.
void flattenInto(const std::vector<PathCommand>& path, std::vector<std::vector<Point>>& out) {
    Point pen{}, start{};
    std::vector<Point>* contour = nullptr;
    auto ensure = [&] {
        // The pointer into `out` stays valid because `out` grows only here, when no contour is in
        // progress; MoveTo and Close reset the pointer first.
        if (!contour) {
            out.emplace_back();
            contour = &out.back();
            contour->push_back(pen);
        }
    };
    for (const PathCommand& c : path) {
        switch (c.op) {
            case PathCommand::Op::MoveTo:
                pen = start = {c.x, c.y};
                contour = nullptr;
                break;
            case PathCommand::Op::LineTo:
                ensure();
                pen = {c.x, c.y};
                contour->push_back(pen);
                break;
            case PathCommand::Op::CurveTo: {
                ensure();
                const Point p0 = pen, p1{c.cx, c.cy}, p2{c.x, c.y};
                const int n = segmentsFor(Point::distance(p0, p1) + Point::distance(p1, p2));
                // Starts at 1 because the contour already holds p0; at i == n, t is exactly 1 and
                // the point is the curve's end.
                for (int i = 1; i <= n; ++i) {
                    const double t = static_cast<double>(i) / n, u = 1 - t;
                    contour->push_back(p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t));
                }
                pen = p2;
                break;
            }
            case PathCommand::Op::CubicTo: {
                ensure();
                const Point p0 = pen, p1{c.cx, c.cy}, p2{c.cx2, c.cy2}, p3{c.x, c.y};
                const int n = segmentsFor(Point::distance(p0, p1) + Point::distance(p1, p2) +
                                          Point::distance(p2, p3));
                for (int i = 1; i <= n; ++i) {
                    const double t = static_cast<double>(i) / n, u = 1 - t;
                    contour->push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) +
                                       p2 * (3 * u * t * t) + p3 * (t * t * t));
                }
                pen = p3;
                break;
            }
            case PathCommand::Op::Close:
                // The start point is repeated so that a stroke gets its closing edge: hitTest does
                // not join the ends of a stroke by itself.
                if (contour && contour->size() > 1) contour->push_back(start);
                pen = start;
                contour = nullptr;
                break;
        }
    }
}

// Winding number of the closed contours around p (each contour closes on itself).
int windingAt(const std::vector<std::vector<Point>>& contours, Point p, bool evenOdd) {
    int winding = 0, crossings = 0;
    for (const auto& poly : contours) {
        const std::size_t n = poly.size();
        if (n < 3) continue;
        for (std::size_t i = 0; i < n; ++i) {
            const Point a = poly[i], b = poly[(i + 1) % n];
            // Counting an end at p.y as above on both edges that share it makes a ray through a
            // vertex cross once, not twice. Horizontal edges fail the test too, so the division
            // below never sees a zero height.
            if ((a.y <= p.y) != (b.y <= p.y)) {
                const double xCross = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                // Only crossings to the right of p count. For the square (0,0) to (10,10) and p
                // (5,5), the right side crosses at x = 10 and counts, the left side at x = 0 does
                // not.
                if (xCross > p.x) {
                    ++crossings;
                    winding += b.y > a.y ? 1 : -1;
                }
            }
        }
    }
    // Inside two nested squares drawn in the same direction, winding is 2 (filled) while crossings
    // % 2 is 0 (a hole).
    return evenOdd ? crossings % 2 : winding;
}

// Projects p onto the line through a and b, then clamps to the segment. With a (0,0) and b (10,0),
// p (5,3) gives t = 0.5 and distance 3; p (13,4) gives t = 1.3, cut to 1, and distance 5 from b. A
// segment of no length is treated as the point a.
double distanceToSegment(Point p, Point a, Point b) {
    const Point ab = b - a;
    const double len2 = ab.x * ab.x + ab.y * ab.y;
    double t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return Point::distance(p, a + ab * t);
}

void extend(double& l, double& t, double& r, double& b, Point p, double pad) {
    l = std::min(l, p.x - pad);
    t = std::min(t, p.y - pad);
    r = std::max(r, p.x + pad);
    b = std::max(b, p.y + pad);
}

}  // namespace

// Scales the unit box to width x height, turns it about its centre, then moves that centre to (tx
// + width / 2, ty + height / 2). With width 200, tx 0 and no turn, x = -819.2 lands on -100 + 100
// = 0 and 819.2 on 200. Once turned, (tx, ty) is no longer a corner of the box.
Matrix GradientStyle::createBox(double width, double height, double radians, double tx, double ty) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    return {cs * width / kGradientUnit,
            sn * width / kGradientUnit,
            -sn * height / kGradientUnit,
            cs * height / kGradientUnit,
            tx + width / 2,
            ty + height / 2};
}

void Graphics::changed() {
    // The version moves before the hook runs, so a hook that asks for bounds gets them rebuilt
    // from the new list.
    ++version_;
    if (onChange_) onChange_();
}

void Graphics::clear() {
    // A list that was already empty looks the same after clearing, so the hook stays quiet, though
    // the line style and pen are still reset.
    const bool had = !paths_.empty();
    paths_.clear();
    line_ = {};
    fillOpen_ = false;
    strokeFresh_ = true;
    fillContourOpen_ = strokeContourOpen_ = false;
    pen_ = contourStart_ = {};
    if (had) changed();
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    FillStyle f;
    f.kind = FillStyle::Kind::Solid;
    // Drops the top byte, so 0xFF336699 is stored as 0x336699.
    f.color = color & 0xFFFFFFu;
    // NaN is caught first because std::clamp would let it through: its comparisons with NaN are
    // false.
    f.alpha = std::isnan(alpha) ? 1 : std::clamp(alpha, 0.0, 1.0);
    beginFill(f);
}

void Graphics::beginGradientFill(GradientType type, std::vector<std::uint32_t> colors,
                                 std::vector<double> alphas, std::vector<double> ratios,
                                 const Matrix& matrix, SpreadMethod spread,
                                 double focalPointRatio) {
    FillStyle f;
    f.kind = FillStyle::Kind::Gradient;
    f.gradient.type = type;
    // Stops come in threes; extra entries of a longer list are dropped.
    const std::size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    colors.resize(n);
    alphas.resize(n);
    ratios.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Same NaN guard as in beginFill: a bad alpha counts as opaque, a bad ratio as the start
        // of the ramp.
        alphas[i] = std::isnan(alphas[i]) ? 1 : std::clamp(alphas[i], 0.0, 1.0);
        ratios[i] = std::isnan(ratios[i]) ? 0 : std::clamp(ratios[i], 0.0, 255.0);
    }
    f.gradient.colors = std::move(colors);
    f.gradient.alphas = std::move(alphas);
    f.gradient.ratios = std::move(ratios);
    f.gradient.matrix = matrix;
    f.gradient.spread = spread;
    f.gradient.focalPointRatio =
        std::isnan(focalPointRatio) ? 0 : std::clamp(focalPointRatio, -1.0, 1.0);
    beginFill(f);
}

// Starts a new path, which stays last in paths_ until the fill ends; current() and the winding
// updates in drawPolygon and drawPath rely on that. The style is stored as given, since the
// clamping is done by the overloads that take separate values.
void Graphics::beginFill(const FillStyle& fill) {
    // Must come before contourStart_ is taken below, because endFill moves the pen.
    if (fillOpen_) endFill();
    GraphicsPath path;
    path.fill = fill;
    paths_.push_back(std::move(path));
    fillOpen_ = true;
    fillContourOpen_ = false;
    strokeFresh_ = true;
    contourStart_ = pen_;
    changed();
}

// Adds no command to the list, so the version stays as it is. Strokes drawn afterwards go to a
// path of their own, painted after this fill.
void Graphics::endFill() {
    if (!fillOpen_) return;
    fillOpen_ = false;
    // The fill closes its contour, and the pen goes back to where the contour began.
    pen_ = contourStart_;
    fillContourOpen_ = false;
    strokeContourOpen_ = false;
    strokeFresh_ = true;
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha, CapsStyle caps,
                         JointStyle joints, double miterLimit) {
    LineStyle l;
    // There is no lower limit because negative values mean "no line"; NaN joins them as -1.
    l.thickness = std::isnan(thickness) ? -1 : std::min(thickness, 255.0);
    l.color = color & 0xFFFFFFu;
    l.alpha = std::isnan(alpha) ? 1 : std::clamp(alpha, 0.0, 1.0);
    l.caps = caps;
    l.joints = joints;
    l.miterLimit = finite(miterLimit) ? std::max(1.0, miterLimit) : 3;
    lineStyle(l);
}

// Nothing is recorded until a segment is drawn, so setting several styles in a row leaves no empty
// strokes. Replacing line_ whole also drops a gradient set earlier by lineGradientStyle.
void Graphics::lineStyle(const LineStyle& line) {
    line_ = line;
    strokeFresh_ = true;
    strokeContourOpen_ = false;
}

void Graphics::lineGradientStyle(GradientType type, std::vector<std::uint32_t> colors,
                                 std::vector<double> alphas, std::vector<double> ratios,
                                 const Matrix& matrix, SpreadMethod spread) {
    // The gradient only colours a line that exists, so lineStyle must come first, and this call
    // must be repeated after each later lineStyle(thickness, ...).
    if (!line_.visible()) return;
    const std::size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    colors.resize(n);
    alphas.resize(n);
    ratios.resize(n);
    line_.gradient.kind = FillStyle::Kind::Gradient;
    line_.gradient.gradient.type = type;
    line_.gradient.gradient.colors = std::move(colors);
    line_.gradient.gradient.alphas = std::move(alphas);
    line_.gradient.gradient.ratios = std::move(ratios);
    line_.gradient.gradient.matrix = matrix;
    line_.gradient.gradient.spread = spread;
    strokeFresh_ = true;
    strokeContourOpen_ = false;
}

// The reference holds only until paths_ grows. Calling this twice in a row is fine: the path added
// by the first call has no fill, so the second call returns it again.
GraphicsPath& Graphics::current() {
    // Lines drawn outside a fill gather in a path of their own.
    if (paths_.empty() || (!fillOpen_ && paths_.back().fill.kind != FillStyle::Kind::None)) {
        paths_.emplace_back();
        strokeFresh_ = true;
    }
    return paths_.back();
}

// Returns null while lines are off. Each stroke stores its own copy of line_, so later style
// changes do not touch what is already drawn.
GraphicsPath::Stroke* Graphics::currentStroke() {
    if (!line_.visible()) return nullptr;
    GraphicsPath& path = current();
    if (strokeFresh_ || path.strokes.empty()) {
        path.strokes.push_back({line_, {}});
        strokeFresh_ = false;
        // The new stroke has no commands yet, so addSegment must begin it with a MoveTo even in
        // the middle of a fill contour.
        strokeContourOpen_ = false;
    }
    return &path.strokes.back();
}

void Graphics::moveTo(double x, double y) {
    if (!finite(x, y)) return;
    // Only the pen moves; addSegment writes the MoveTo command when something is drawn, so a run
    // of moves leaves just the last one in effect.
    pen_ = contourStart_ = {x, y};
    fillContourOpen_ = false;
    strokeContourOpen_ = false;
}

// The shared end of the line and curve calls. Fill and stroke track their open contours separately
// because a style change can restart the stroke while the fill contour runs on. Each stored
// contour therefore starts with its own MoveTo at the pen.
void Graphics::addSegment(const PathCommand& cmd) {
    GraphicsPath& path = current();
    if (fillOpen_) {
        if (!fillContourOpen_) {
            path.fillPath.push_back({PathCommand::Op::MoveTo, 0, 0, 0, 0, pen_.x, pen_.y});
            contourStart_ = pen_;
            fillContourOpen_ = true;
        }
        path.fillPath.push_back(cmd);
    }
    if (GraphicsPath::Stroke* s = currentStroke()) {
        if (!strokeContourOpen_) {
            s->path.push_back({PathCommand::Op::MoveTo, 0, 0, 0, 0, pen_.x, pen_.y});
            // With a fill open, the fill contour decides where the pen returns to; a stroke
            // restarted halfway must not move that point.
            if (!fillOpen_) contourStart_ = pen_;
            strokeContourOpen_ = true;
        }
        s->path.push_back(cmd);
    }
    // Last, because the MoveTo commands above need the pen where the segment begins.
    pen_ = {cmd.x, cmd.y};
    changed();
}

void Graphics::closeContour() {
    // Nothing drawn since the last move or close means there is no contour to close, and the
    // version stays unchanged.
    if (!fillContourOpen_ && !strokeContourOpen_) return;
    GraphicsPath& path = current();
    if (fillOpen_ && fillContourOpen_) path.fillPath.push_back({PathCommand::Op::Close});
    if (strokeContourOpen_ && !path.strokes.empty())
        path.strokes.back().path.push_back({PathCommand::Op::Close});
    fillContourOpen_ = strokeContourOpen_ = false;
    pen_ = contourStart_;
    changed();
}

void Graphics::lineTo(double x, double y) {
    if (!finite(x, y)) return;
    addSegment({PathCommand::Op::LineTo, 0, 0, 0, 0, x, y});
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
    if (!finite(cx, cy) || !finite(x, y)) return;
    addSegment({PathCommand::Op::CurveTo, cx, cy, 0, 0, x, y});
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    if (!finite(c1x, c1y) || !finite(c2x, c2y) || !finite(x, y)) return;
    addSegment({PathCommand::Op::CubicTo, c1x, c1y, c2x, c2y, x, y});
}

void Graphics::drawRect(double x, double y, double width, double height) {
    // All values are checked before the first call, so a bad number drops the whole shape instead
    // of only the edges that use it.
    if (!finite(x, y) || !finite(width, height)) return;
    moveTo(x, y);
    lineTo(x + width, y);
    lineTo(x + width, y + height);
    lineTo(x, y + height);
    lineTo(x, y);
    closeContour();
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                             double ellipseHeight) {
    // Must precede the finite check, which would otherwise reject the default NaN height.
    if (std::isnan(ellipseHeight)) ellipseHeight = ellipseWidth;
    if (!finite(x, y) || !finite(width, height) || !finite(ellipseWidth, ellipseHeight)) return;
    // Negative sizes are turned into the same box with positive ones, since the radius limits
    // below assume width and height are not negative.
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    // Corner sizes are diameters, hence the halving, and a radius may not pass half the side. For
    // a 100 x 20 box with 40 x 40 corners, rx is 20 and ry is cut from 20 to 10, so the short
    // sides become full half ellipses.
    const double rx = std::min(std::abs(ellipseWidth) / 2, width / 2);
    const double ry = std::min(std::abs(ellipseHeight) / 2, height / 2);
    if (rx <= 0 || ry <= 0) {
        drawRect(x, y, width, height);
        return;
    }
    const double kx = rx * kKappa, ky = ry * kKappa;
    const double r = x + width, b = y + height;
    // Starts just past the top left corner and goes round through the top right, so each curve
    // begins exactly where the line before it ended.
    moveTo(x + rx, y);
    lineTo(r - rx, y);
    cubicCurveTo(r - rx + kx, y, r, y + ry - ky, r, y + ry);
    lineTo(r, b - ry);
    cubicCurveTo(r, b - ry + ky, r - rx + kx, b, r - rx, b);
    lineTo(x + rx, b);
    cubicCurveTo(x + rx - kx, b, x, b - ry + ky, x, b - ry);
    lineTo(x, y + ry);
    cubicCurveTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
    closeContour();
}

void Graphics::drawCircle(double x, double y, double radius) {
    // A radius must be positive, while drawEllipse takes negative sizes and mirrors them.
    if (!finite(radius) || radius <= 0) return;
    drawEllipse(x - radius, y - radius, radius * 2, radius * 2);
}

void Graphics::drawEllipse(double x, double y, double width, double height) {
    if (!finite(x, y) || !finite(width, height) || width == 0 || height == 0) return;
    // The centre is right for negative sizes too: x 10 with width -10 gives rx -5 and cx 5.
    const double rx = width / 2, ry = height / 2, cx = x + rx, cy = y + ry;
    const double kx = rx * kKappa, ky = ry * kKappa;
    // Four quarter curves from the end of the x axis. Each control point lies on the tangent at
    // its end point, which keeps the joins smooth.
    moveTo(cx + rx, cy);
    cubicCurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubicCurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubicCurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubicCurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    closeContour();
}

void Graphics::drawPolygon(const std::vector<Point>& points, Winding winding) {
    if (points.size() < 2) return;
    // One bad point rejects the polygon before the pen or the winding rule is touched.
    for (const Point& p : points) {
        if (!finite(p.x, p.y)) return;
    }
    // The rule belongs to the whole path, so it also governs contours drawn earlier in the same
    // fill.
    if (fillOpen_) paths_.back().winding = winding;
    moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) lineTo(points[i].x, points[i].y);
    lineTo(points[0].x, points[0].y);
    closeContour();
}

// Replays the commands through the public calls, so they take the current fill and line and
// continue from the current pen. A command with a bad number is skipped and the rest still run.
void Graphics::drawPath(const std::vector<PathCommand>& commands, Winding winding) {
    if (fillOpen_) paths_.back().winding = winding;
    for (const PathCommand& c : commands) {
        switch (c.op) {
            case PathCommand::Op::MoveTo:
                moveTo(c.x, c.y);
                break;
            case PathCommand::Op::LineTo:
                lineTo(c.x, c.y);
                break;
            case PathCommand::Op::CurveTo:
                curveTo(c.cx, c.cy, c.x, c.y);
                break;
            case PathCommand::Op::CubicTo:
                cubicCurveTo(c.cx, c.cy, c.cx2, c.cy2, c.x, c.y);
                break;
            case PathCommand::Op::Close:
                closeContour();
                break;
        }
    }
}

// Rebuilds the polylines and both boxes in one pass. The flat lists share their indices with
// paths_ and its strokes, which hitTest relies on.
void Graphics::ensureFlattened() const {
    if (flatVersion_ == version_) return;
    flatFills_.assign(paths_.size(), {});
    flatStrokes_.assign(paths_.size(), {});
    double l[2], t[2], r[2], b[2];
    for (int k = 0; k < 2; ++k) {
        // Inverted limits let the first point set all four edges; if no point arrives, l stays
        // above r and the box comes out empty.
        l[k] = t[k] = std::numeric_limits<double>::infinity();
        r[k] = b[k] = -std::numeric_limits<double>::infinity();
    }
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        const GraphicsPath& path = paths_[i];
        if (path.fill.kind != FillStyle::Kind::None) {
            flattenInto(path.fillPath, flatFills_[i].contours);
            for (const auto& poly : flatFills_[i].contours) {
                for (const Point& p : poly) {
                    extend(l[0], t[0], r[0], b[0], p, 0);
                    extend(l[1], t[1], r[1], b[1], p, 0);
                }
            }
        }
        flatStrokes_[i].resize(path.strokes.size());
        for (std::size_t j = 0; j < path.strokes.size(); ++j) {
            flattenInto(path.strokes[j].path, flatStrokes_[i][j].contours);
            const double pad = path.strokes[j].line.halfWidth();
            for (const auto& poly : flatStrokes_[i][j].contours) {
                for (const Point& p : poly) {
                    // Box 0 takes the bare stroke path, box 1 the painted width. A line from (0,0)
                    // to (10,0) of thickness 4 gives x 0..10, y 0..0 in the first and x -2..12, y
                    // -2..2 in the second.
                    extend(l[0], t[0], r[0], b[0], p, 0);
                    extend(l[1], t[1], r[1], b[1], p, pad);
                }
            }
        }
    }
    for (int k = 0; k < 2; ++k) {
        bounds_[k] = l[k] <= r[k] ? Rectangle::fromEdges(l[k], t[k], r[k], b[k]) : Rectangle{};
    }
    flatVersion_ = version_;
}

Rectangle Graphics::bounds(bool withStrokes) const {
    ensureFlattened();
    return bounds_[withStrokes ? 1 : 0];
}

bool Graphics::hitTest(Point p) const {
    ensureFlattened();
    // Cheap way out before the walk over every edge. The tiny margin keeps points on the box's
    // edge from being lost to rounding.
    if (!bounds_[1].inflated(1e-9, 1e-9).contains(p)) return false;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        const GraphicsPath& path = paths_[i];
        // Colour and alpha play no part: a fully transparent fill is still hit.
        if (path.fill.kind != FillStyle::Kind::None &&
            windingAt(flatFills_[i].contours, p, path.winding == Winding::EvenOdd) != 0)
            return true;
        for (std::size_t j = 0; j < path.strokes.size(); ++j) {
            // A stroke is hit within half its thickness of any segment, whatever its caps and
            // joints; a hairline reaches 0.5.
            const double reach = path.strokes[j].line.halfWidth();
            for (const auto& poly : flatStrokes_[i][j].contours) {
                for (std::size_t k = 1; k < poly.size(); ++k) {
                    if (distanceToSegment(p, poly[k - 1], poly[k]) <= reach) return true;
                }
            }
        }
    }
    return false;
}

}  // namespace reel
