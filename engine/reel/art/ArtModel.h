#pragma once

#include "reel/core/Image.h"
#include "reel/core/Value.h"
#include "reel/geom/Matrix.h"
#include "reel/geom/Point.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace reel {

// The parsed, display-free form of an art library. Everything here is plain data; the
// symbol factory turns it into display objects, the checker and the tools read it as is.

// A colour as written: either a literal or a palette name resolved when the art is built,
// so a library that extends another can recolour its drawings.
struct ArtColor {
    std::string name;  // empty for a literal
    // Straight (not premultiplied) components in [0, 1].
    double r = 0, g = 0, b = 0, a = 1;

    bool isNamed() const { return !name.empty(); }
};

struct GradientStop {
    double offset = 0;  // 0 at the gradient's start, 1 at its end
    ArtColor color;
    double opacity = 1;
};

struct ArtPaint {
    enum class Kind { None, Solid, Linear, Radial };
    Kind kind = Kind::None;
    ArtColor color;  // Solid
    double opacity = 1;
    std::vector<GradientStop> stops;  // Linear, Radial
    // Linear: from (x1, y1) to (x2, y2). Radial: centre (x1, y1), radius r, focus (x2, y2).
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, r = 0;

    bool isNone() const { return kind == Kind::None; }
};

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

struct ArtStroke {
    ArtPaint paint;
    double width = 1;  // in the shape's own units
    LineCap cap = LineCap::Round;
    LineJoin join = LineJoin::Round;
};

// A path in absolute coordinates. Arcs and smooth curves of the source text are already
// turned into cubic and quadratic segments.
struct PathSegment {
    enum class Op { Move, Line, Quad, Cubic, Close };
    Op op = Op::Move;
    // Move/Line: p[0]; Quad: p[0] control, p[1] end; Cubic: p[0], p[1] controls, p[2] end.
    Point p[3];
};
using PathData = std::vector<PathSegment>;

// One drawing inside a shape: a geometry with a fill and an optional stroke.
struct ArtDrawing {
    enum class Kind { Path, Rect, RoundRect, Circle, Ellipse, Polygon };
    Kind kind = Kind::Path;
    // Rect: x y w h; RoundRect: x y w h radius; Circle: cx cy r; Ellipse: cx cy rx ry;
    // Polygon: x1 y1 x2 y2 ...
    std::vector<double> params;
    PathData path;  // Path only
    ArtPaint fill;
    bool evenOdd = false;  // fill rule; non-zero otherwise
    std::optional<ArtStroke> stroke;

    // The outline of any kind as a path (circles and ellipses as four cubic quarters).
    PathData outline() const;
};

struct ArtText {
    enum class Align { Left, Center, Right };
    std::string text;
    std::string font = "DejaVu Sans";
    double size = 16;  // in stage units
    bool bold = false;
    ArtColor color;
    Align align = Align::Left;
    double width = 0;  // wrap width; 0 for one unwrapped line
};

// Where a child sits and how it shows.
struct ArtTransform {
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;  // rotation in degrees
    std::optional<Matrix> matrix;                               // replaces the five fields

    Matrix toMatrix() const;
};

// A child: an instance of a symbol, an inline shape, a text, or an inline group of
// children of its own.
struct ArtChild {
    enum class Kind { Instance, Shape, Text, Group };
    Kind kind = Kind::Instance;
    std::string name;
    std::string symbol;                // Instance
    std::vector<ArtDrawing> drawings;  // Shape
    ArtText text;                      // Text
    std::vector<ArtChild> children;    // Group
    ArtTransform transform;
    double alpha = 1;
    bool visible = true;
    bool mouseEnabled = true;
    bool mouseChildren = true;
    // For an instance of a clip: the frame it starts at and whether it plays (-1: as the
    // clip's own first frame decides).
    int startFrame = 0;  // 0: frame 1
    int playing = -1;
    // In a clip keyframe: the child carries on the one of the same name placed by an
    // earlier keyframe of its layer (same object, new placement).
    bool continues = false;
};

struct ArtKeyframe {
    int frame = 1;
    std::vector<ArtChild> children;
    // Easing name of the tween from this keyframe to the next; empty: hold, no tween.
    std::string tween;
};

struct ArtLayer {
    std::string name;
    std::vector<ArtKeyframe> keyframes;  // sorted by frame, first at frame 1 or later
};

struct ArtAction {
    enum class Verb { Stop, Play, GotoAndPlay, GotoAndStop, Event, Sound };
    Verb verb = Verb::Stop;
    int frame = 0;      // goto by number
    std::string label;  // goto by label, event name or sound symbol
};

struct ArtTimeline {
    int frameCount = 1;
    std::vector<ArtLayer> layers;  // back to front
    std::map<std::string, int, std::less<>> labels;
    std::map<int, std::vector<ArtAction>> actions;
    // Written as a plain list of children: one layer of one keyframe.
    bool still = false;
};

enum class SymbolKind { Clip, Container, Picture, Sound, Data };

std::string_view symbolKindName(SymbolKind kind);

struct ArtSymbol {
    std::string name;
    SymbolKind kind = SymbolKind::Container;
    // Container.
    std::vector<ArtChild> children;
    // Clip.
    ArtTimeline timeline;
    // Picture: decoded pixels, or vector art rasterised when built.
    std::shared_ptr<const Image> image;
    std::vector<ArtDrawing> drawings;
    double rasterScale = 1;  // pixels per stage unit when vector art is rasterised
    // Picture origin within the pixels (stage units): where (0, 0) of the symbol lies.
    Point origin;
    // Sound and data (kind "bytes"): the file's bytes, kept as they are.
    std::shared_ptr<const Bytes> bytes;
    std::string file;  // relative file name for pictures, sounds and bytes
    // Reuse: this symbol is another symbol of the library's scope, with some direct
    // children changed (layout differences between levels that share drawings).
    std::string use;
    struct ChildPatch {
        std::string child;
        std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
        std::optional<bool> visible, mouseEnabled, mouseChildren;
        std::optional<std::string> symbol;
    };
    std::vector<ChildPatch> patches;
};

}  // namespace reel
