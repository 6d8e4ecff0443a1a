#pragma once

#include "reel/geom/Matrix.h"
#include "reel/geom/Point.h"
#include "reel/geom/Rectangle.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace reel {

enum class GradientType { Linear, Radial };
enum class SpreadMethod { Pad, Reflect, Repeat };
enum class CapsStyle { None, Round, Square };
enum class JointStyle { Round, Bevel, Miter };
enum class Winding { NonZero, EvenOdd };

// A gradient as the art describes it: the gradient box is the square from (-819.2,
// -819.2) to (819.2, 819.2) mapped through `matrix` (for a linear gradient the ramp runs
// along x of that box; for a radial one it is the circle of radius 819.2); ratios are
// 0..255 along the ramp; colours are 0xRRGGBB, alphas 0..1.
struct GradientStyle {
    GradientType type = GradientType::Linear;
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas;
    std::vector<double> ratios;
    Matrix matrix;
    SpreadMethod spread = SpreadMethod::Pad;
    // Where the focal point of a radial gradient sits on its x axis, -1..1.
    double focalPointRatio = 0;

    // The gradient box used by the art: width x height at (tx, ty), turned `radians`.
    static Matrix createBox(double width, double height, double radians = 0, double tx = 0,
                            double ty = 0);
};

struct FillStyle {
    enum class Kind { None, Solid, Gradient };
    Kind kind = Kind::None;
    std::uint32_t color = 0;  // 0xRRGGBB
    double alpha = 1;
    GradientStyle gradient;
};

struct LineStyle {
    // Below zero means no line; zero is a hairline (one pixel on screen).
    double thickness = -1;
    std::uint32_t color = 0;
    double alpha = 1;
    CapsStyle caps = CapsStyle::Round;
    JointStyle joints = JointStyle::Round;
    double miterLimit = 3;
    // Whether the line thickens as the object is scaled.
    bool scaleStroke = true;
    // A gradient stroke when set (kind Gradient); the solid colour otherwise.
    FillStyle gradient;

    bool visible() const { return thickness >= 0; }
    // How far the painted line reaches beyond its path.
    double halfWidth() const { return thickness <= 0 ? 0.5 : thickness / 2; }
};

struct PathCommand {
    enum class Op { MoveTo, LineTo, CurveTo, CubicTo, Close };
    Op op = Op::MoveTo;
    // The end point is the last pair used: MoveTo/LineTo use (x, y); CurveTo uses
    // (cx, cy) then (x, y); CubicTo uses (cx, cy), (cx2, cy2) then (x, y).
    double cx = 0, cy = 0, cx2 = 0, cy2 = 0, x = 0, y = 0;
};

// One filled region with the strokes drawn along with it: what the renderer paints, in
// order. `fill` may be None (strokes only); each stroke may carry its own line style.
struct GraphicsPath {
    struct Stroke {
        LineStyle line;
        std::vector<PathCommand> path;
    };
    FillStyle fill;
    Winding winding = Winding::NonZero;
    std::vector<PathCommand> fillPath;
    std::vector<Stroke> strokes;
};

// A retained list of vector drawing commands in the display tree's drawing model: a
// fill runs from beginFill to endFill (or the next beginFill) and closes each of its
// contours; lines are stroked with the line style in force when each segment was drawn.
// Bounds and the point-in-shape test are computed here (curves flattened).
class Graphics {
  public:
    using ChangeHook = std::function<void()>;

    Graphics() = default;
    explicit Graphics(ChangeHook onChange) : onChange_(std::move(onChange)) {}
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void clear();

    void beginFill(std::uint32_t color, double alpha = 1);
    void beginGradientFill(GradientType type, std::vector<std::uint32_t> colors,
                           std::vector<double> alphas, std::vector<double> ratios,
                           const Matrix& matrix = {}, SpreadMethod spread = SpreadMethod::Pad,
                           double focalPointRatio = 0);
    void beginFill(const FillStyle& fill);
    void endFill();

    // A negative thickness (or calling lineStyle() with no argument) turns lines off.
    void lineStyle(double thickness = -1, std::uint32_t color = 0, double alpha = 1,
                   CapsStyle caps = CapsStyle::Round, JointStyle joints = JointStyle::Round,
                   double miterLimit = 3);
    void lineStyle(const LineStyle& line);
    // A gradient for the current line (after lineStyle set the thickness).
    void lineGradientStyle(GradientType type, std::vector<std::uint32_t> colors,
                           std::vector<double> alphas, std::vector<double> ratios,
                           const Matrix& matrix = {}, SpreadMethod spread = SpreadMethod::Pad);

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // Quadratic curve through control point (cx, cy) to (x, y).
    void curveTo(double cx, double cy, double x, double y);
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);

    void drawRect(double x, double y, double width, double height);
    // `ellipseWidth`/`ellipseHeight` are the corner diameters (height defaults to width).
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    // A closed polygon through `points` (at least two), filled with `winding`.
    void drawPolygon(const std::vector<Point>& points, Winding winding = Winding::NonZero);
    // A path of commands, as the art stores one; the fill rule applies to the current
    // fill.
    void drawPath(const std::vector<PathCommand>& commands, Winding winding = Winding::NonZero);

    bool empty() const { return paths_.empty(); }
    // The paint list, in drawing order.
    const std::vector<GraphicsPath>& paths() const { return paths_; }
    // Changes whenever the list changes.
    std::uint64_t version() const { return version_; }

    // In the graphics' own space; strokes widen the box by half their thickness.
    Rectangle bounds(bool withStrokes = true) const;
    // Whether `p` lies inside a fill (by its fill rule) or on a stroke.
    bool hitTest(Point p) const;

  private:
    // A contour of the flattened outline; fills treat every contour as closed.
    using Polyline = std::vector<Point>;
    struct Flattened {
        std::vector<Polyline> contours;
    };

    GraphicsPath& current();
    GraphicsPath::Stroke* currentStroke();
    void addSegment(const PathCommand& cmd);
    void closeContour();
    void changed();
    void ensureFlattened() const;

    std::vector<GraphicsPath> paths_;
    LineStyle line_;
    bool fillOpen_ = false;
    // The next segment opens a new stroke (the line style changed or a fill began).
    bool strokeFresh_ = true;
    // The next segment starts a new contour at the pen.
    bool fillContourOpen_ = false;
    bool strokeContourOpen_ = false;
    Point pen_{};
    Point contourStart_{};
    std::uint64_t version_ = 1;
    ChangeHook onChange_;

    // Flattened fills and strokes for bounds and hit tests, rebuilt on demand.
    mutable std::uint64_t flatVersion_ = 0;
    mutable std::vector<Flattened> flatFills_;
    mutable std::vector<std::vector<Flattened>> flatStrokes_;
    mutable Rectangle bounds_[2];
};

}  // namespace reel
