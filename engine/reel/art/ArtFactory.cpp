/*
 * Builds display objects from an art library's symbols. buildSymbol and buildChild call each other
 * down the tree: a container or a group builds its children, and an instance looks its symbol up
 * and builds that. Vector drawings pass through drawInto, which sets line and fill, issues the
 * geometry and leaves no line style behind. The library passed along as `scope` resolves palette
 * names, symbols, timelines and rasters, so it must be the one the art was defined in. Nothing is
 * kept here between calls.
 */
#include "reel/art/ArtFactory.h"

#include "reel/display/Bitmap.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Shape.h"
#include "reel/display/Sprite.h"
#include "reel/display/TextField.h"

#include <cmath>
#include <numbers>

namespace reel::artfactory {

namespace {

// Half the side of the gradient box the drawing model maps gradients through.
constexpr double kGradientHalfBox = 819.2;

// Clamped before scaling, so an out-of-range value cannot spill into the neighbouring channel when
// rgbOf shifts it: 0.5 gives 128, 1.7 gives 255.
std::uint32_t channel(double v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// A named colour is replaced whole by its palette entry, alpha included; the entry is not looked
// up a second time.
ArtColor resolved(const ArtColor& c, const ArtLibrary& scope) {
    if (!c.isNamed()) return c;
    const ArtColor* p = scope.paletteColor(c.name);
    // Validation guarantees the name; magenta makes a gap obvious should it be missed.
    return p ? *p : ArtColor{{}, 1, 0, 1, 1};
}

std::uint32_t rgbOf(const ArtColor& c) {
    return channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// The three vectors run in parallel, one entry per stop.
struct Gradient {
    GradientType type;
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas, ratios;
    Matrix matrix;
    double focal = 0;
};

Gradient gradientOf(const ArtPaint& p, const ArtLibrary& scope) {
    Gradient g;
    for (const GradientStop& s : p.stops) {
        const ArtColor c = resolved(s.color, scope);
        g.colors.push_back(rgbOf(c));
        // The colour's alpha, the stop's opacity and the paint's opacity multiply: 1, 0.5 and 0.5
        // give 0.25.
        g.alphas.push_back(c.a * s.opacity * p.opacity);
        g.ratios.push_back(s.offset * 255);
    }
    const double toDeg = 180 / std::numbers::pi;
    if (p.kind == ArtPaint::Kind::Linear) {
        g.type = GradientType::Linear;
        const double dx = p.x2 - p.x1, dy = p.y2 - p.y1;
        // The floor keeps a line whose two ends coincide from giving a zero scale, which would
        // collapse the matrix.
        const double len = std::max(std::hypot(dx, dy), 1e-6);
        // The box is 1638.4 units wide and centred on its origin, so it is shrunk to the line's
        // length and moved to the line's middle. From (0, 0) to (100, 0) the scale is 100 /
        // 1638.4, about 0.061, centred at (50, 0).
        const double s = len / (2 * kGradientHalfBox);
        g.matrix =
            Matrix::compose((p.x1 + p.x2) / 2, (p.y1 + p.y2) / 2, s, s, std::atan2(dy, dx) * toDeg);
    } else {
        g.type = GradientType::Radial;
        // For a radial paint (x1, y1) is the centre and (x2, y2) the focal point, not the two ends
        // of a line.
        const double dx = p.x2 - p.x1, dy = p.y2 - p.y1;
        const double s = p.r / kGradientHalfBox;
        // The focal point lies on the box's x axis: turn the box towards it.
        g.matrix = Matrix::compose(p.x1, p.y1, s, s, std::atan2(dy, dx) * toDeg);
        // The focal point's distance as a share of the radius, kept inside the circle: 25 units
        // off centre at radius 50 gives 0.5, and a point on the rim gives 0.99.
        g.focal = std::min(std::hypot(dx, dy) / p.r, 0.99);
    }
    return g;
}

// A paint of kind none begins no fill, which is why drawInto skips endFill for it.
void beginPaint(Graphics& gr, const ArtPaint& p, const ArtLibrary& scope) {
    if (p.kind == ArtPaint::Kind::Solid) {
        const ArtColor c = resolved(p.color, scope);
        gr.beginFill(rgbOf(c), c.a * p.opacity);
    } else if (!p.isNone()) {
        Gradient g = gradientOf(p, scope);
        gr.beginGradientFill(g.type, g.colors, g.alphas, g.ratios, g.matrix, SpreadMethod::Pad,
                             g.focal);
    }
}

void setLine(Graphics& gr, const ArtStroke& s, const ArtLibrary& scope) {
    // Both tables are indexed by the stroke's enum values, so their order must follow the order of
    // those enums.
    static constexpr CapsStyle kCaps[] = {CapsStyle::None, CapsStyle::Round, CapsStyle::Square};
    static constexpr JointStyle kJoins[] = {JointStyle::Miter, JointStyle::Round,
                                            JointStyle::Bevel};
    const CapsStyle caps = kCaps[static_cast<int>(s.cap)];
    const JointStyle joins = kJoins[static_cast<int>(s.join)];
    if (s.paint.kind == ArtPaint::Kind::Solid) {
        const ArtColor c = resolved(s.paint.color, scope);
        gr.lineStyle(s.width, rgbOf(c), c.a * s.paint.opacity, caps, joins);
    } else {
        // Width, caps and joints come from this call, so it goes first; the black is then replaced
        // by the gradient.
        gr.lineStyle(s.width, 0, 1, caps, joins);
        Gradient g = gradientOf(s.paint, scope);
        gr.lineGradientStyle(g.type, g.colors, g.alphas, g.ratios, g.matrix);
    }
}

std::vector<PathCommand> commandsOf(const PathData& path) {
    std::vector<PathCommand> out;
    out.reserve(path.size());
    for (const PathSegment& s : path) {
        PathCommand c;
        switch (s.op) {
            case PathSegment::Op::Move:
                c.op = PathCommand::Op::MoveTo, c.x = s.p[0].x, c.y = s.p[0].y;
                break;
            case PathSegment::Op::Line:
                c.op = PathCommand::Op::LineTo, c.x = s.p[0].x, c.y = s.p[0].y;
                break;
            case PathSegment::Op::Quad:
                c.op = PathCommand::Op::CurveTo;
                // A segment lists its control points first and its end point last, while a command
                // always has its end point in x and y.
                c.cx = s.p[0].x, c.cy = s.p[0].y, c.x = s.p[1].x, c.y = s.p[1].y;
                break;
            case PathSegment::Op::Cubic:
                c.op = PathCommand::Op::CubicTo;
                c.cx = s.p[0].x, c.cy = s.p[0].y, c.cx2 = s.p[1].x, c.cy2 = s.p[1].y;
                c.x = s.p[2].x, c.y = s.p[2].y;
                break;
            case PathSegment::Op::Close:
                c.op = PathCommand::Op::Close;
                break;
        }
        out.push_back(c);
    }
    return out;
}

void applyTransform(DisplayObject& obj, const ArtTransform& t) {
    if (t.matrix) {
        // Validation refused skew, so position, scale and rotation say it all.
        const Matrix& m = *t.matrix;
        // The x scale is a length and so never negative; a mirroring shows in the determinant's
        // sign and goes to the y scale. With a = -1 and d = 1 this gives scales 1 and -1 and a
        // rotation of 180 degrees, the same picture. When the x axis has collapsed, the y scale is
        // measured directly to avoid dividing by zero.
        const double sx = std::hypot(m.a, m.b);
        const double det = m.determinant();
        const double sy = sx == 0 ? std::hypot(m.c, m.d) : det / sx;
        obj.setPosition(m.tx, m.ty);
        obj.setScaleX(sx);
        obj.setScaleY(sy);
        obj.setRotation(std::atan2(m.b, m.a) * 180 / std::numbers::pi);
        return;
    }
    obj.setPosition(t.x, t.y);
    obj.setScaleX(t.scaleX);
    obj.setScaleY(t.scaleY);
    obj.setRotation(t.rotation);
}

TextAlign alignOf(ArtText::Align a) {
    switch (a) {
        case ArtText::Align::Center:
            return TextAlign::Center;
        case ArtText::Align::Right:
            return TextAlign::Right;
        default:
            return TextAlign::Left;
    }
}

// Gives a stored image as a bitmap, else vector art as its raster, else the vector shape itself
// when the library has no raster.
std::shared_ptr<DisplayObject> picture(const ArtSymbol& s,
                                       const std::shared_ptr<const ArtLibrary>& scope) {
    std::shared_ptr<const Image> image = s.image;
    Point topLeft{-s.origin.x, -s.origin.y};
    double scale = 1;
    if (!image) {
        auto shape = std::make_shared<Shape>();
        drawInto(shape->graphics(), s.drawings, *scope);
        image = scope->rasterOf(s);
        if (!image) return shape;
        // The raster covers the drawing's bounds, so it is put at their corner. At a rasterScale
        // of 2, 100 units are 200 pixels, shown at scale 0.5.
        const Rectangle area = shape->graphics().bounds();
        topLeft = {area.x, area.y};
        scale = s.rasterScale;
    }
    auto bitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(*image), true);
    if (topLeft == Point{} && scale == 1) return bitmap;
    // Offset or density differs from the pixels: a holder keeps the symbol's origin.
    auto holder = std::make_shared<Sprite>();
    // Offset and scale go on the inner bitmap because buildChild sets position and scale on the
    // object returned here and would overwrite them.
    bitmap->setPosition(topLeft.x, topLeft.y);
    bitmap->setScale(1 / scale);
    holder->addChild(bitmap);
    return holder;
}

}  // namespace

// Drawings are added in list order, each setting its own line and fill. `params` must already hold
// the numbers its kind reads: three for a circle, four for a rectangle or ellipse, five for a
// rounded rectangle.
void drawInto(Graphics& gr, const std::vector<ArtDrawing>& drawings, const ArtLibrary& scope) {
    for (const ArtDrawing& d : drawings) {
        if (d.stroke)
            setLine(gr, *d.stroke, scope);
        else
            gr.lineStyle();
        beginPaint(gr, d.fill, scope);
        const auto& p = d.params;
        const Winding winding = d.evenOdd ? Winding::EvenOdd : Winding::NonZero;
        switch (d.kind) {
            case ArtDrawing::Kind::Path:
                gr.drawPath(commandsOf(d.path), winding);
                break;
            case ArtDrawing::Kind::Rect:
                gr.drawRect(p[0], p[1], p[2], p[3]);
                break;
            case ArtDrawing::Kind::RoundRect:
                // The fifth number is a corner radius, while the call takes the corner's full
                // width: 5 becomes 10.
                gr.drawRoundRect(p[0], p[1], p[2], p[3], p[4] * 2);
                break;
            case ArtDrawing::Kind::Circle:
                gr.drawCircle(p[0], p[1], p[2]);
                break;
            case ArtDrawing::Kind::Ellipse:
                // Centre and radii become corner and size: centre (50, 40) with radii 20 and 10
                // gives (30, 30), 40 by 20.
                gr.drawEllipse(p[0] - p[2], p[1] - p[3], p[2] * 2, p[3] * 2);
                break;
            case ArtDrawing::Kind::Polygon: {
                std::vector<Point> pts;
                // Numbers are taken in pairs; an odd one left at the end is ignored.
                for (std::size_t i = 0; i + 1 < p.size(); i += 2) pts.push_back({p[i], p[i + 1]});
                gr.drawPolygon(pts, winding);
                break;
            }
        }
        if (!d.fill.isNone()) gr.endFill();
    }
    gr.lineStyle();
}

std::shared_ptr<DisplayObject> buildSymbol(const ArtSymbol& s,
                                           const std::shared_ptr<const ArtLibrary>& scope) {
    switch (s.kind) {
        case SymbolKind::Container: {
            auto sprite = std::make_shared<Sprite>();
            for (const ArtChild& c : s.children) sprite->addChild(buildChild(c, scope));
            return sprite;
        }
        case SymbolKind::Clip: {
            // The observer hears of the clip before buildChild sets its start frame or stops it.
            auto clip = std::make_shared<MovieClip>(scope->timelineOf(s));
            scope->context().clipCreated(*clip);
            return clip;
        }
        case SymbolKind::Picture:
            return picture(s, scope);
        default:
            // Nothing is returned after this call, so failLookup must not come back; buildChild
            // relies on the same when a symbol is unknown.
            scope->failLookup(s.name, "is not art that can be shown");
    }
}

std::shared_ptr<DisplayObject> buildChild(const ArtChild& c,
                                          const std::shared_ptr<const ArtLibrary>& scope) {
    std::shared_ptr<DisplayObject> obj;
    switch (c.kind) {
        case ArtChild::Kind::Instance: {
            auto found = scope->find(c.symbol);
            if (!found) scope->failLookup(c.symbol, "is unknown");
            // The symbol is built in the library it was found in, which may be an included one, so
            // its own colours and symbol names resolve there.
            obj = buildSymbol(*found.symbol, found.scope->shared_from_this());
            if (auto* clip = dynamic_cast<MovieClip*>(obj.get())) {
                // A start frame of 0 or less means none was given. With one, the clip plays on
                // from it unless `playing` is 0; without one, values other than 0 and 1 leave the
                // clip as it was built.
                if (c.startFrame > 0) {
                    if (c.playing == 0)
                        clip->gotoAndStop(c.startFrame);
                    else
                        clip->gotoAndPlay(c.startFrame);
                } else if (c.playing == 0) {
                    clip->stop();
                } else if (c.playing == 1) {
                    clip->play();
                }
            }
            break;
        }
        case ArtChild::Kind::Shape: {
            auto shape = std::make_shared<Shape>();
            drawInto(shape->graphics(), c.drawings, *scope);
            obj = shape;
            break;
        }
        case ArtChild::Kind::Text: {
            TextStyle style;
            style.font = c.text.font;
            style.size = c.text.size;
            style.color = rgbOf(resolved(c.text.color, *scope));
            style.bold = c.text.bold;
            style.align = alignOf(c.text.align);
            auto field = std::make_shared<TextField>(c.text.text, style);
            if (c.text.width > 0) field->setWrapWidth(c.text.width);
            obj = field;
            break;
        }
        case ArtChild::Kind::Group: {
            auto sprite = std::make_shared<Sprite>();
            // A group's children keep the same scope, as they belong to the symbol being built.
            for (const ArtChild& inner : c.children) sprite->addChild(buildChild(inner, scope));
            obj = sprite;
            break;
        }
    }
    // Set last and for every kind alike, on the outermost object, so an instance's placement
    // leaves the symbol's inner layout alone.
    obj->setName(c.name);
    applyTransform(*obj, c.transform);
    obj->setAlpha(c.alpha);
    obj->setVisible(c.visible);
    obj->setMouseEnabled(c.mouseEnabled);
    if (auto* container = obj->asContainer()) container->setMouseChildren(c.mouseChildren);
    return obj;
}

}  // namespace reel::artfactory
