/*
 * Turns SVG path text into move, line, quad, cubic and close segments in absolute coordinates.
 * parseSvgPath() drives a PathScanner over the text and keeps the current point, the start of the
 * subpath and the last control points, which relative and smooth commands build on. Arcs go
 * through appendSvgArc(), which replaces them with cubics, or with a line where the ellipse is
 * degenerate. Bad text throws std::invalid_argument with a 1-based character position, and numbers
 * and points are held within kMaxPathNumber on the way.
 */
#include "reel/art/SvgPath.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace reel {

namespace {

// Coordinates are stage units; anything this far out is damage, and relative steps must
// not add up to infinities on the way to the rasteriser.
constexpr double kMaxPathNumber = 1e6;

// Written so that a NaN coordinate counts as out of range, since its comparisons are false.
bool withinRange(Point p) {
    return std::fabs(p.x) <= kMaxPathNumber && std::fabs(p.y) <= kMaxPathNumber;
}

// A cursor over text it does not own, so the text must outlive it. The reading methods skip
// separators first and move on only past what they accepted.
class PathScanner {
  public:
    explicit PathScanner(std::string_view text) : text_(text) {}

    // Any run of blanks and commas counts as one separator, so "1,,2" reads as 1 and 2.
    void skipSeparators() {
        while (pos_ < text_.size() &&
               (std::isspace(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == ','))
            ++pos_;
    }
    bool atEnd() {
        skipSeparators();
        return pos_ >= text_.size();
    }
    // Looks at one character only: a lone "-" passes here and is then refused by number().
    bool nextIsNumber() {
        skipSeparators();
        if (pos_ >= text_.size()) return false;
        char c = text_[pos_];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }
    char command() {
        // There is no bounds check here, so the caller must have seen atEnd() return false.
        skipSeparators();
        return text_[pos_++];
    }
    // Finds the end of the number by hand and then converts that piece. A number stops where the
    // next one can start, so "10-5" gives 10 and -5, and "1.5.5" gives 1.5 and .5.
    double number() {
        skipSeparators();
        std::size_t start = pos_;
        std::size_t i = pos_;
        if (i < text_.size() && (text_[i] == '-' || text_[i] == '+')) ++i;
        bool digits = false;
        while (i < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i]))) {
            ++i;
            digits = true;
        }
        if (i < text_.size() && text_[i] == '.') {
            ++i;
            while (i < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i]))) {
                ++i;
                digits = true;
            }
        }
        // Catches a bare sign or a bare point, while "5." and ".5" both count as numbers.
        if (!digits) fail(start, "expected a number");
        if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
            std::size_t e = i + 1;
            if (e < text_.size() && (text_[e] == '-' || text_[e] == '+')) ++e;
            // The exponent is taken only when a digit follows it. In "3e" the number is 3 and the
            // "e" is left to be read as a command.
            if (e < text_.size() && std::isdigit(static_cast<unsigned char>(text_[e]))) {
                while (e < text_.size() && std::isdigit(static_cast<unsigned char>(text_[e]))) ++e;
                i = e;
            }
        }
        // from_chars does not take a leading '+'.
        std::size_t parseFrom = text_[start] == '+' ? start + 1 : start;
        double value = 0;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
        // libc++ before 17 (the browser build's) has no floating-point from_chars; the
        // token is already checked and that build runs in the "C" locale.
        const std::string token(text_.data() + parseFrom, text_.data() + i);
        char* stop = nullptr;
        value = std::strtod(token.c_str(), &stop);
        const bool parsed = stop == token.c_str() + token.size();
#else
        auto res = std::from_chars(text_.data() + parseFrom, text_.data() + i, value);
        const bool parsed = res.ec == std::errc();
#endif
        if (!parsed || !std::isfinite(value)) fail(start, "bad number");
        if (std::fabs(value) > kMaxPathNumber) fail(start, "number out of range");
        // The cursor moves only now, so a failure above reports the start of the number.
        pos_ = i;
        return value;
    }
    // Arc flags are single characters and may be written without separators ("a1 1 0 01 5 5").
    bool flag() {
        skipSeparators();
        if (pos_ < text_.size() && (text_[pos_] == '0' || text_[pos_] == '1'))
            return text_[pos_++] == '1';
        fail(pos_, "expected an arc flag 0 or 1");
    }
    [[noreturn]] void fail(std::size_t at, const char* what) const {
        throw std::invalid_argument("bad path data at character " + std::to_string(at + 1) + ": " +
                                    what);
    }
    std::size_t pos() const {
        return pos_;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The end point sits in the last slot its kind uses: p[0] for a move or line, p[1] for a quad,
// p[2] for a cubic. Unused slots keep the default point.
PathSegment seg(PathSegment::Op op, Point a = {}, Point b = {}, Point c = {}) {
    PathSegment s;
    s.op = op;
    s.p[0] = a;
    s.p[1] = b;
    s.p[2] = c;
    return s;
}

}  // namespace

void appendSvgArc(PathData& out, Point from, double rx, double ry, double rotationDeg,
                  bool largeArc, bool sweep, Point to) {
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // Degenerate arcs are straight lines, as SVG renders them.
    if (rx == 0 || ry == 0) {
        out.push_back(seg(PathSegment::Op::Line, to));
        return;
    }
    if (from == to) return;
    const double phi = rotationDeg * std::numbers::pi / 180.0;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // Endpoint to centre parameterisation.
    const double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
    // Half the chord, turned by -phi so that the ellipse's axes lie along x and y. In this frame
    // the arc runs from (x1p, y1p) to (-x1p, -y1p), with the chord's middle at the origin.
    const double x1p = cosPhi * dx + sinPhi * dy;
    const double y1p = -sinPhi * dx + cosPhi * dy;
    // Radii too small to reach the end point grow until they just do.
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // From (0,0) to (10,0) with both radii 2, x1p is -5 and lambda is 25/4 = 6.25. The radii grow
    // by its root, 2.5, to 5, exactly half the chord.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // With grown radii num is zero in theory and may come out slightly negative, which max() keeps
    // away from the square root.
    double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
    // Two ellipses of this size pass through both ends, with centres on opposite sides of the
    // chord. The sign picks the one that the two flags ask for.
    if (largeArc == sweep) coef = -coef;
    const double cxp = coef * rx * y1p / ry;
    const double cyp = -coef * ry * x1p / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (from.x + to.x) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (from.y + to.y) / 2;

    // Signed angle from u to v, between -pi and pi, from their cross and dot products. The vectors
    // need not have unit length.
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta1 = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double delta = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    // atan2 gives the short way round, so a full turn is added or taken off when its direction is
    // against the flag. With sweep set, -90 degrees becomes 270.
    if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
    if (sweep && delta < 0) delta += 2 * std::numbers::pi;

    // Quarter turns at most, so each cubic stays within a fraction of a pixel of the arc.
    // delta is within one turn, or NaN when the radii overflow (handled as a line below).
    const double turns = std::isfinite(delta) ? std::fabs(delta) / (std::numbers::pi / 2) : 1;
    // The small allowance keeps rounding from adding a piece: a quarter turn computed as
    // 1.0000000001 still makes one cubic. A turn of 270 degrees makes three pieces of 90.
    const int pieces = std::clamp(static_cast<int>(std::ceil(std::min(turns, 4.0) - 1e-9)), 1, 4);
    const double step = delta / pieces;
    // Length of the control arms relative to the derivative, about 0.5523 for a quarter turn. It
    // has the sign of step, so the arms point along the direction of travel either way round.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto onEllipse = [&](double t) {
        double ex = rx * std::cos(t), ey = ry * std::sin(t);
        return Point{cosPhi * ex - sinPhi * ey + cx, sinPhi * ex + cosPhi * ey + cy};
    };
    // A direction, not a position, so the centre is left out.
    auto derivative = [&](double t) {
        double ex = -rx * std::sin(t), ey = ry * std::cos(t);
        return Point{cosPhi * ex - sinPhi * ey, sinPhi * ex + cosPhi * ey};
    };
    double t = theta1;
    // Tested before any piece is added, so the fallback is one line and not a line after half an
    // arc.
    if (!std::isfinite(step) || !std::isfinite(cx) || !std::isfinite(cy)) {
        out.push_back(seg(PathSegment::Op::Line, to));
        return;
    }
    for (int i = 0; i < pieces; ++i) {
        const double t2 = t + step;
        Point p1 = onEllipse(t), p2 = onEllipse(t2);
        Point c1 = p1 + derivative(t) * k;
        Point c2 = p2 - derivative(t2) * k;
        // The last piece ends exactly where the path said, free of rounding.
        if (i == pieces - 1) p2 = to;
        out.push_back(seg(PathSegment::Op::Cubic, c1, c2, p2));
        // The next piece starts at the angle where this one ended, which leaves no gap between
        // them.
        t = t2;
    }
}

PathData parseSvgPath(std::string_view data) {
    PathScanner in(data);
    PathData out;
    Point current, subpathStart;
    Point lastCubicControl, lastQuadControl;
    char previous = 0;
    char cmd = 0;
    bool first = true;
    while (!in.atEnd()) {
        // Without a new letter cmd keeps its value, so further numbers repeat the last command: "L
        // 1 1 2 2" draws two lines.
        if (!in.nextIsNumber()) {
            std::size_t at = in.pos();
            cmd = in.command();
            if (!std::strchr("MmLlHhVvCcSsQqTtAaZz", cmd))
                in.fail(at, ("unknown command '" + std::string(1, cmd) + "'").c_str());
        } else if (cmd == 0 || cmd == 'Z' || cmd == 'z') {
            // Neither the start of the text nor a close leaves a command that numbers could
            // continue.
            in.fail(in.pos(), "expected a command");
        }
        // The letter has already been read, so the position is one step back.
        if (first && cmd != 'M' && cmd != 'm') in.fail(in.pos() - 1, "path must start with M");
        first = false;
        const bool rel = std::islower(static_cast<unsigned char>(cmd)) != 0;
        // A copy taken before the command changes current, so all the points of a relative curve
        // are measured from its start. From (10,10), "c 1 1 2 2 3 3" has controls (11,11) and
        // (12,12) and ends at (13,13).
        const Point base = rel ? current : Point{};
        auto point = [&]() {
            const std::size_t at = in.pos();
            double x = in.number();
            double y = in.number();
            const Point p = Point{x, y} + base;
            // Numbers that pass on their own can still add up too far: 200000 relative to 900000
            // is refused here.
            if (!withinRange(p)) in.fail(at, "point out of range");
            return p;
        };
        switch (std::toupper(static_cast<unsigned char>(cmd))) {
            case 'M':
                // Remembered as the point a later Z goes back to.
                current = subpathStart = point();
                out.push_back(seg(PathSegment::Op::Move, current));
                // Further pairs after a move are lines.
                cmd = rel ? 'l' : 'L';
                break;
            case 'L':
                current = point();
                out.push_back(seg(PathSegment::Op::Line, current));
                break;
            case 'H':
            // One axis changes and the other keeps its value: from (10,20), "h 5" draws a line to
            // (15,20).
            case 'V': {
                const std::size_t at = in.pos();
                const bool horizontal = std::toupper(static_cast<unsigned char>(cmd)) == 'H';
                (horizontal ? current.x : current.y) = in.number() + (horizontal ? base.x : base.y);
                if (!withinRange(current)) in.fail(at, "point out of range");
                out.push_back(seg(PathSegment::Op::Line, current));
                break;
            }
            case 'C': {
                // Declarators are evaluated one after the other, so the points are read in the
                // order of the text.
                Point c1 = point(), c2 = point(), end = point();
                out.push_back(seg(PathSegment::Op::Cubic, c1, c2, end));
                lastCubicControl = c2;
                current = end;
                break;
            }
            case 'S': {
                const char p =
                    static_cast<char>(std::toupper(static_cast<unsigned char>(previous)));
                // The first control mirrors the previous cubic's second one about the current
                // point, which keeps the join smooth: with current (10,0) and last control (8,3)
                // it is (12,-3). After any other command it is the current point itself.
                Point c1 = (p == 'C' || p == 'S') ? current * 2 - lastCubicControl : current;
                Point c2 = point(), end = point();
                out.push_back(seg(PathSegment::Op::Cubic, c1, c2, end));
                lastCubicControl = c2;
                current = end;
                break;
            }
            case 'Q': {
                Point c = point(), end = point();
                out.push_back(seg(PathSegment::Op::Quad, c, end));
                lastQuadControl = c;
                current = end;
                break;
            }
            case 'T': {
                const char p =
                    static_cast<char>(std::toupper(static_cast<unsigned char>(previous)));
                // As for S, but with quads. In a run of T commands each control is mirrored from
                // the derived one before it, which is why that one is stored below.
                Point c = (p == 'Q' || p == 'T') ? current * 2 - lastQuadControl : current;
                Point end = point();
                out.push_back(seg(PathSegment::Op::Quad, c, end));
                lastQuadControl = c;
                current = end;
                break;
            }
            case 'A': {
                // Radii and rotation are taken as written even for a relative arc; only the end
                // point is offset by base.
                double rx = in.number(), ry = in.number(), rot = in.number();
                bool large = in.flag();
                bool sweep = in.flag();
                Point end = point();
                appendSvgArc(out, current, rx, ry, rot, large, sweep, end);
                // Set here even when the arc added no segment because it ends where it began.
                current = end;
                break;
            }
            case 'Z':
                out.push_back(seg(PathSegment::Op::Close));
                // A relative command after the close is measured from the start of the subpath,
                // not from the last point drawn.
                current = subpathStart;
                break;
        }
        // S and T look at this to tell whether a matching curve came just before. After a move it
        // holds the line command that replaced it.
        previous = cmd;
    }
    // Reached when the text holds nothing but separators, since any accepted path begins with a
    // move.
    if (out.empty()) throw std::invalid_argument("bad path data: empty path");
    return out;
}

}  // namespace reel
