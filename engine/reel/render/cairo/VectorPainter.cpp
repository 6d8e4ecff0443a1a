/*
 * Draws display objects with Cairo from their paths, text or bitmap pixels. paintSubtree carries a
 * matrix, an alpha and a clip down the tree, and for each object calls paintContent, which picks a
 * painter by contentKind. Where a fade or a mask must act on a finished picture, the drawing goes
 * into a Cairo group first. The bounds functions supply the device rectangles used to skip
 * subtrees and limit groups. Source, path and matrix are shared state of the context, so each
 * painter sets its source before it paints.
 */
#include "reel/render/cairo/VectorPainter.h"

#include "reel/display/Bitmap.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/Shape.h"
#include "reel/display/Sprite.h"
#include "reel/display/TextField.h"
#include "reel/render/cairo/CairoHandles.h"
#include "reel/render/cairo/FontSet.h"
#include "reel/render/cairo/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace reel::cairo {

namespace {

// Half the side of the art's gradient box.
constexpr double kGradientHalf = 819.2;
// Device pixels added around content for anti-aliased edges and hairlines.
constexpr double kEdgeMargin = 2;

// Shifts 16, 8 and 0 pick red, green and blue: 0xFF8000 gives 1.0, about 0.502 and 0. Bits above
// the low 24 are ignored, so alpha has to come separately.
double channel(std::uint32_t rgb, int shift) {
    return static_cast<double>((rgb >> shift) & 0xFF) / 255.0;
}

void setRgba(cairo_t* cr, std::uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, channel(rgb, 16), channel(rgb, 8), channel(rgb, 0),
                          std::clamp(alpha, 0.0, 1.0));
}

cairo_extend_t extendOf(SpreadMethod spread) {
    switch (spread) {
        case SpreadMethod::Reflect:
            return CAIRO_EXTEND_REFLECT;
        case SpreadMethod::Repeat:
            return CAIRO_EXTEND_REPEAT;
        case SpreadMethod::Pad:
            break;
    }
    return CAIRO_EXTEND_PAD;
}

// Sets a gradient as the source; false when the gradient has no colours.
bool setGradient(cairo_t* cr, const GradientStyle& g, double alpha) {
    // The colours decide how many stops there are; missing alphas count as 1, missing ratios are
    // spread evenly, and surplus entries of either are ignored.
    const std::size_t stops = g.colors.size();
    if (stops == 0) return false;
    // The pattern matrix below is an inverse, so a matrix that has none must leave here.
    if (!g.matrix.isInvertible()) {
        // A collapsed box shows no ramp; the art still expects its colour there.
        setRgba(cr, g.colors.back(), alpha * (g.alphas.empty() ? 1.0 : g.alphas.back()));
        return true;
    }
    PatternPtr pattern;
    if (g.type == GradientType::Radial) {
        // The ratio is kept below 1 so that the focal point stays inside the outer circle: at most
        // 0.99 * 819.2 = 811.008 from the centre.
        const double focal = std::clamp(g.focalPointRatio, -0.99, 0.99) * kGradientHalf;
        pattern.reset(cairo_pattern_create_radial(focal, 0, 0, 0, 0, kGradientHalf));
    } else {
        pattern.reset(cairo_pattern_create_linear(-kGradientHalf, 0, kGradientHalf, 0));
    }
    for (std::size_t i = 0; i < stops; ++i) {
        // Ratios run from 0 to 255. Three colours without ratios get 0, 127.5 and 255, hence
        // offsets 0, 0.5 and 1; a single colour is handled apart because the formula would divide
        // by zero.
        const double ratio =
            i < g.ratios.size()
                ? g.ratios[i]
                : (stops == 1 ? 0.0
                              : 255.0 * static_cast<double>(i) / static_cast<double>(stops - 1));
        const double a = (i < g.alphas.size() ? g.alphas[i] : 1.0) * alpha;
        const std::uint32_t c = g.colors[i];
        cairo_pattern_add_color_stop_rgba(pattern.get(), std::clamp(ratio / 255.0, 0.0, 1.0),
                                          channel(c, 16), channel(c, 8), channel(c, 0),
                                          std::clamp(a, 0.0, 1.0));
    }
    // Cairo maps user space to pattern space: the inverse of the box's placement.
    const cairo_matrix_t m = toCairo(g.matrix.inverted());
    cairo_pattern_set_matrix(pattern.get(), &m);
    cairo_pattern_set_extend(pattern.get(), extendOf(g.spread));
    // The context takes its own reference, so the pattern survives the local pointer.
    cairo_set_source(cr, pattern.get());
    return true;
}

// False means that no source was set and the context still holds the previous one, so the caller
// must not paint.
bool setFill(cairo_t* cr, const FillStyle& fill, double alpha) {
    switch (fill.kind) {
        case FillStyle::Kind::Solid:
            setRgba(cr, fill.color, fill.alpha * alpha);
            return true;
        case FillStyle::Kind::Gradient:
            return setGradient(cr, fill.gradient, alpha);
        case FillStyle::Kind::None:
            break;
    }
    return false;
}

// Replaces the context's path. (px, py) follows the end of the last segment, because a quadratic
// can only be converted when its start is known.
void buildPath(cairo_t* cr, const std::vector<PathCommand>& path) {
    cairo_new_path(cr);
    double px = 0, py = 0;
    bool open = false;
    for (const PathCommand& c : path) {
        switch (c.op) {
            case PathCommand::Op::MoveTo:
                cairo_move_to(cr, c.x, c.y);
                open = true;
                break;
            case PathCommand::Op::LineTo:
                // A path may draw before any MoveTo and then starts at (0, 0). Without this, Cairo
                // would treat the first line as a mere move and lose it.
                if (!open) cairo_move_to(cr, px, py);
                cairo_line_to(cr, c.x, c.y);
                open = true;
                break;
            case PathCommand::Op::CurveTo: {
                if (!open) cairo_move_to(cr, px, py);
                // The quadratic as a cubic: control points two thirds of the way from
                // each end towards the quadratic's control point.
                const double c1x = px + 2.0 / 3.0 * (c.cx - px);
                // For example, heights 0, 30 (control) and 0 give both cubic controls a height of
                // 20; the cubic's middle is then (3 * 20 + 3 * 20) / 8 = 15, the same as the
                // quadratic's 2 * 30 / 4.
                const double c1y = py + 2.0 / 3.0 * (c.cy - py);
                const double c2x = c.x + 2.0 / 3.0 * (c.cx - c.x);
                const double c2y = c.y + 2.0 / 3.0 * (c.cy - c.y);
                cairo_curve_to(cr, c1x, c1y, c2x, c2y, c.x, c.y);
                open = true;
                break;
            }
            case PathCommand::Op::CubicTo:
                if (!open) cairo_move_to(cr, px, py);
                cairo_curve_to(cr, c.cx, c.cy, c.cx2, c.cy2, c.x, c.y);
                open = true;
                break;
            case PathCommand::Op::Close:
                if (open) cairo_close_path(cr);
                continue;
        }
        px = c.x;
        py = c.y;
    }
}

cairo_line_cap_t capOf(CapsStyle caps) {
    switch (caps) {
        case CapsStyle::None:
            return CAIRO_LINE_CAP_BUTT;
        case CapsStyle::Square:
            return CAIRO_LINE_CAP_SQUARE;
        case CapsStyle::Round:
            break;
    }
    return CAIRO_LINE_CAP_ROUND;
}

cairo_line_join_t joinOf(JointStyle joints) {
    switch (joints) {
        case JointStyle::Bevel:
            return CAIRO_LINE_JOIN_BEVEL;
        case JointStyle::Miter:
            return CAIRO_LINE_JOIN_MITER;
        case JointStyle::Round:
            break;
    }
    return CAIRO_LINE_JOIN_ROUND;
}

void strokePath(cairo_t* cr, const GraphicsPath::Stroke& stroke, double alpha,
                const PaintContext& ctx) {
    const LineStyle& line = stroke.line;
    if (!line.visible() || stroke.path.empty()) return;
    // The source is set while the object's matrix is current: Cairo ties a pattern to the user
    // space of that moment, so the identity matrix used further down does not shift a gradient.
    const bool painted = line.gradient.kind == FillStyle::Kind::Gradient
                             ? setGradient(cr, line.gradient.gradient, line.alpha * alpha)
                             : (setRgba(cr, line.color, line.alpha * alpha), true);
    if (!painted) return;
    buildPath(cr, stroke.path);
    cairo_set_line_cap(cr, capOf(line.caps));
    cairo_set_line_join(cr, joinOf(line.joints));
    // A miter is never shorter than the line is wide, so 1 is the lowest limit with a meaning.
    cairo_set_miter_limit(cr, std::max(1.0, line.miterLimit));
    // Here the pen is in the object's space and scales with it: thickness 2 under a threefold
    // scale is 6 device pixels wide.
    if (line.thickness > 0 && line.scaleStroke) {
        cairo_set_line_width(cr, line.thickness);
        cairo_stroke(cr);
        return;
    }
    // Hairlines stay one device pixel wide and unscaled lines keep their stage
    // thickness: the pen is set in device space (the path is already there).
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // Thickness 2 at a stage scale of 1.5 gives 3 device pixels, whatever the object's own scale.
    cairo_set_line_width(cr, line.thickness > 0 ? line.thickness * ctx.stageScale : 1.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Whether painting at a reduced alpha straight away looks the same as fading the
// finished object: true when nothing of it overlaps another part of it.
bool paintsAsOneLayer(const Graphics& g) {
    // The test is cautious: several paths count as overlapping without a look at their shapes, and
    // a fill with a stroke does overlap, since half the pen lies over the fill. One stroke alone
    // is fine even if it crosses itself, as Cairo paints it in one go.
    const auto& paths = g.paths();
    if (paths.size() != 1) return paths.empty();
    const GraphicsPath& only = paths[0];
    if (only.strokes.empty()) return true;
    return only.fill.kind == FillStyle::Kind::None && only.strokes.size() == 1;
}

const Bitmap* asBitmap(const DisplayObject& o) {
    return dynamic_cast<const Bitmap*>(&o);
}
const TextField* asText(const DisplayObject& o) {
    return dynamic_cast<const TextField*>(&o);
}

}  // namespace

// The result is not null even when the art is empty; contentKind makes that distinction.
const Graphics* graphicsOf(const DisplayObject& object) {
    if (auto* shape = dynamic_cast<const Shape*>(&object)) return &shape->graphics();
    if (auto* sprite = dynamic_cast<const Sprite*>(&object)) return &sprite->graphics();
    return nullptr;
}

// paintContent dereferences the matching cast without a check, so each kind may be returned only
// after its own cast has succeeded.
ContentKind contentKind(const DisplayObject& object) {
    if (const Graphics* g = graphicsOf(object)) {
        return g->empty() ? ContentKind::None : ContentKind::Graphics;
    }
    if (const TextField* t = asText(object)) {
        return t->text().empty() ? ContentKind::None : ContentKind::Text;
    }
    if (const Bitmap* b = asBitmap(object)) {
        return b->bitmapData() && b->bitmapData()->width() > 0 ? ContentKind::Bitmap
                                                               : ContentKind::None;
    }
    return ContentKind::None;
}

// Each path's fill goes under its strokes, and later paths cover earlier ones. Alpha applies to
// every fill and stroke separately, so overlaps show through below 1; paintContent passes 1 and
// fades a group when that matters.
void paintGraphics(cairo_t* cr, const Graphics& graphics, double alpha, const PaintContext& ctx) {
    for (const GraphicsPath& path : graphics.paths()) {
        if (!path.fillPath.empty() && setFill(cr, path.fill, alpha)) {
            buildPath(cr, path.fillPath);
            cairo_set_fill_rule(cr, path.winding == Winding::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                     : CAIRO_FILL_RULE_WINDING);
            cairo_fill(cr);
        }
        for (const auto& stroke : path.strokes) strokePath(cr, stroke, alpha, ctx);
    }
    cairo_new_path(cr);
}

void paintText(cairo_t* cr, const TextField& text, double alpha, const PaintContext& ctx) {
    if (!ctx.fonts || text.text().empty()) return;
    const TextStyle& style = text.style();
    const TextLayout layout = layoutText(*ctx.fonts, text.text(), style, text.wrapWidth());
    // Lines align within the wrap width or, without one, the widest line. In a box of 200 a line
    // of 150 starts at 25 when centred and at 50 when right-aligned; a line wider than the box
    // gets a negative start and spills out.
    const double box = text.wrapWidth() > 0 ? text.wrapWidth() : layout.width;
    cairo_set_font_size(cr, style.size);
    cairo_set_font_options(cr, ctx.fonts->options());
    setRgba(cr, style.color, alpha);
    std::vector<cairo_glyph_t> glyphs;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const auto& line = layout.lines[i];
        double x = 0;
        if (style.align == TextAlign::Center) x = (box - line.width) / 2;
        if (style.align == TextAlign::Right) x = box - line.width;
        const double y = layout.baseline(i);
        for (const auto& run : line.runs) {
            // A run without a face is skipped without moving the others, since glyph origins count
            // from the line's start and not from the previous run.
            cairo_font_face_t* face = ctx.fonts->face(run.slot, layout.bold);
            if (!face || run.glyphs.empty()) continue;
            // The glyphs go where the layout placed them, so the drawing matches what
            // was measured to the last fraction of a unit.
            glyphs.assign(run.glyphs.begin(), run.glyphs.end());
            for (cairo_glyph_t& g : glyphs) {
                g.x += x;
                g.y += y;
            }
            cairo_set_font_face(cr, face);
            cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        }
    }
    cairo_new_path(cr);
}

void paintBitmap(cairo_t* cr, const Bitmap& bitmap, double alpha) {
    const auto& data = bitmap.bitmapData();
    if (!data) return;
    SurfacePtr view = viewOfImage(data->image());
    if (!view) return;
    cairo_set_source_surface(cr, view.get(), 0, 0);
    // The filter belongs to the pattern that the call above has just created, so it can only be
    // set after it.
    cairo_pattern_set_filter(cairo_get_source(cr),
                             bitmap.smoothing() ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_paint_with_alpha(cr, std::clamp(alpha, 0.0, 1.0));
    // Drop the pattern now: it points at pixels the bitmap may change or free.
    cairo_set_source_rgb(cr, 0, 0, 0);
}

void paintContent(cairo_t* cr, const DisplayObject& object, double alpha, const PaintContext& ctx) {
    if (alpha <= 0) return;
    switch (contentKind(object)) {
        case ContentKind::Bitmap:
            paintBitmap(cr, *asBitmap(object), alpha);
            return;
        case ContentKind::Text:
            paintText(cr, *asText(object), alpha, ctx);
            return;
        case ContentKind::Graphics: {
            const Graphics& g = *graphicsOf(object);
            // At full alpha overlaps hide what is below them, so no group is needed.
            if (alpha >= 1 || paintsAsOneLayer(g)) {
                paintGraphics(cr, g, alpha, ctx);
                return;
            }
            // Two overlapping opaque fills at alpha 0.5 would cover 0.75 where they meet if
            // painted directly; faded as a group they cover 0.5 throughout.
            cairo_push_group(cr);
            paintGraphics(cr, g, 1, ctx);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
            return;
        }
        case ContentKind::None:
            return;
    }
}

Rectangle contentDeviceBounds(const DisplayObject& object, const Matrix& toDevice) {
    Rectangle local = object.contentBounds(true);
    if (const TextField* t = asText(object)) {
        // Glyphs may reach a little past their advance box.
        const double overhang = t->style().size * 0.15;
        local = local.inflated(overhang, overhang);
    }
    if (local.isEmpty() && contentKind(object) == ContentKind::Graphics) {
        // A straight horizontal or vertical hairline has no area but still paints.
        local = local.inflated(0.5, 0.5);
    }
    // The margin is added after the transform, so it stays 2 device pixels at any scale.
    return toDevice.applyBounds(local).inflated(kEdgeMargin, kEdgeMargin);
}

// The bounds are taken in the object's own space, so `toDevice` must already include the object's
// own transform.
Rectangle subtreeDeviceBounds(const DisplayObject& object, const Matrix& toDevice) {
    return toDevice.applyBounds(object.getBounds(&object)).inflated(kEdgeMargin, kEdgeMargin);
}

// `alpha` is what the ancestors left to apply; the object's own is multiplied in here. The context
// must arrive with an identity matrix and no path, because the group's clip is given in device
// units.
void paintSubtree(cairo_t* cr, const DisplayObject& object, const Matrix& toDevice, double alpha,
                  const PaintContext& ctx, const Rectangle& clip, bool asRoot) {
    if (!asRoot) {
        // A mask is not drawn at its own place in the tree, only through the object it masks.
        if (!object.visible() || object.maskOwner()) return;
        alpha *= object.alpha();
    }
    if (alpha <= 0) return;
    // The area covers the children too, so an empty one drops the whole branch. Without a group it
    // only decides what is skipped; nothing is cut to it.
    const Rectangle area = subtreeDeviceBounds(object, toDevice).intersection(clip);
    if (area.isEmpty()) return;

    const DisplayObjectContainer* container = object.asContainer();
    const bool hasChildren = container && container->numChildren() > 0;
    const DisplayObject* mask = asRoot ? nullptr : object.mask().get();
    // An object without children needs no group for its alpha, as paintContent fades it as one
    // layer.
    const bool group = mask || (alpha < 1 && hasChildren);
    // Alpha is spent once. With a group at 0.5, a child of alpha 0.8 is painted at 0.8 and ends at
    // 0.4.
    const double inner = group ? 1.0 : alpha;

    if (group) {
        cairo_save(cr);
        // The clip keeps the group's surface down to the area that can show.
        cairo_rectangle(cr, area.x, area.y, area.width, area.height);
        cairo_clip(cr);
        cairo_push_group(cr);
    }
    const cairo_matrix_t m = toCairo(toDevice);
    // The matrix is undone before the children, each of which sets its own complete one.
    cairo_save(cr);
    cairo_set_matrix(cr, &m);
    paintContent(cr, object, inner, ctx);
    cairo_restore(cr);
    if (hasChildren) {
        // Drawing does not change the tree, but walk a copy in case an object's drawing
        // hooks ever do.
        const auto children = container->children();
        for (const auto& child : children) {
            // The child's transform applies first, then the parent's: a child at x 10 under a
            // twofold scale lands at device x 20.
            paintSubtree(cr, *child, child->transformMatrix().then(toDevice), inner, ctx, area);
        }
    }
    if (!group) return;

    PatternPtr content(cairo_pop_group(cr));
    if (mask) {
        // The outer group collects the masked result, the inner one only the mask's opacity, so
        // the mask's colours do not matter.
        cairo_push_group(cr);
        cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
        // The mask is placed by its own position on the stage, not the masked object's. It is
        // drawn as the root because the check for a mask owner would otherwise skip it.
        paintSubtree(cr, *mask, mask->concatenatedMatrix().then(ctx.stageToDevice), 1, ctx, area,
                     true);
        PatternPtr coverage(cairo_pop_group(cr));
        cairo_set_source(cr, content.get());
        cairo_mask(cr, coverage.get());
        content.reset(cairo_pop_group(cr));
    }
    cairo_set_source(cr, content.get());
    cairo_paint_with_alpha(cr, alpha);
    // Pairs with the save before the group and lifts its clip, so the siblings that follow are not
    // cut to this area.
    cairo_restore(cr);
}

}  // namespace reel::cairo
