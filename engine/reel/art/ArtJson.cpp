/*
 * Reads JSON values into the art model, checking them on the way and stopping at the first
 * problem. Control runs from the outside in: drawings hands each list entry to drawing, which
 * picks the geometry and calls paint and stroke, and these rely on color, numbers and the
 * single-field readers. No state is kept between calls. Each complaint goes through fail, which
 * throws a Fault that outer readers can extend with a position as it passes. Palette names are
 * only carried along here, not looked up.
 */
#include "reel/art/ArtJson.h"

#include "reel/art/SvgPath.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

namespace reel::artjson {

namespace {

// Gives 0 to 15 for a hex digit of either case and -1 for anything else; color uses the -1 to
// refuse a text before it calculates with the digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// Returns null both for an absent key and for a value that is no object, so optional readers take
// their fallback in either case. A key present with a JSON null gives a pointer to that null,
// which the readers then refuse as a wrong type.
const Json* field(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

double finiteNumber(const Json& value, std::string_view key) {
    if (!value.is_number())
        fail(std::string(key) + " must be a number, not " + std::string(typeName(value)));
    double d = value.get<double>();
    // NaN has to stop here: comparisons such as offset < 0 are false for it, so later range checks
    // would let it through.
    if (!std::isfinite(d)) fail(std::string(key) + " must be a finite number");
    return d;
}

// Geometry keys of a drawing, with the number of values each takes (0: a list of
// points, -1: path text).
struct GeometryKey {
    std::string_view key;
    ArtDrawing::Kind kind;
    int count;
};
// hasGeometry and drawing both walk this table, but the allowed fields in drawings and the size
// checks in drawing name the keys by hand, so a new geometry needs changes there too.
constexpr GeometryKey kGeometry[] = {
    {"path", ArtDrawing::Kind::Path, -1},          {"rect", ArtDrawing::Kind::Rect, 4},
    {"roundRect", ArtDrawing::Kind::RoundRect, 5}, {"circle", ArtDrawing::Kind::Circle, 3},
    {"ellipse", ArtDrawing::Kind::Ellipse, 4},     {"polygon", ArtDrawing::Kind::Polygon, 0},
};

const std::pair<std::string_view, LineCap> kCaps[] = {
    {"butt", LineCap::Butt}, {"round", LineCap::Round}, {"square", LineCap::Square}};
const std::pair<std::string_view, LineJoin> kJoins[] = {
    {"miter", LineJoin::Miter}, {"round", LineJoin::Round}, {"bevel", LineJoin::Bevel}};

// The failure message is built from the table that was searched, for example: unknown line cap
// 'flat' (known: butt, round, square). A new row therefore appears in it without further work.
template <class T, std::size_t N>
T fromTable(const std::pair<std::string_view, T> (&table)[N], const std::string& name,
            std::string_view what) {
    for (const auto& [key, value] : table)
        if (key == name) return value;
    std::string known;
    for (const auto& [key, value] : table) known += (known.empty() ? "" : ", ") + std::string(key);
    fail("unknown " + std::string(what) + " " + quote(name) + " (known: " + known + ")");
}

std::vector<GradientStop> stops(const Json& paintObject, std::string_view what) {
    const Json* list = field(paintObject, "stops");
    if (!list || !list->is_array() || list->size() < 2)
        fail(std::string(what) +
             " gradient needs \"stops\": a list of at least two [offset, colour]");
    std::vector<GradientStop> out;
    double last = 0;
    for (const Json& s : *list) {
        if (!s.is_array() || s.size() < 2 || s.size() > 3)
            fail(std::string(what) +
                 " gradient stop must be [offset, colour] or [offset, colour, opacity]");
        GradientStop stop;
        stop.offset = finiteNumber(s[0], "gradient stop offset");
        // Equal neighbours pass: 0, 0.5, 0.5, 1 is accepted, while 0, 0.6, 0.4 fails at the third
        // stop because 0.4 is below last. The first stop need not be 0, nor the final one 1.
        if (stop.offset < 0 || stop.offset > 1 || stop.offset < last)
            fail(std::string(what) + " gradient stop offsets must rise from 0 to 1");
        last = stop.offset;
        stop.color = color(s[1], "gradient stop");
        // A stop with two entries keeps the default opacity of GradientStop.
        if (s.size() == 3) stop.opacity = finiteNumber(s[2], "gradient stop opacity");
        out.push_back(stop);
    }
    return out;
}

}  // namespace

// Leaves where empty for callers that know the position. Because it is declared noreturn,
// functions that return a value, such as fromTable, can end in a call to it.
void fail(std::string message) {
    throw Fault{{}, std::move(message)};
}

std::string_view typeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        default:
            return "a value of another kind";
    }
}

const Json& requireObject(const Json& value, std::string_view what) {
    if (!value.is_object())
        fail(std::string(what) + " must be an object, not " + std::string(typeName(value)));
    return value;
}

// Stops at the first unknown key. The caller must already know that it holds an object, since the
// iterator's key() is valid for objects only; drawings and stroke both test that first.
void checkFields(const Json& object, std::initializer_list<std::string_view> known,
                 std::string_view what) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        for (std::string_view k : known) ok = ok || k == it.key();
        if (!ok) fail("unknown field " + quote(it.key()) + " in " + std::string(what));
    }
}

// The fallback stands in for an absent field, not for a bad one: a field of the wrong type fails.
// integer, boolean and text follow the same rule.
double number(const Json& object, std::string_view key, double fallback) {
    const Json* v = field(object, key);
    return v ? finiteNumber(*v, key) : fallback;
}

double requireNumber(const Json& object, std::string_view key) {
    const Json* v = field(object, key);
    if (!v) fail("missing field " + quote(key));
    return finiteNumber(*v, key);
}

int integer(const Json& object, std::string_view key, int fallback) {
    const Json* v = field(object, key);
    if (!v) return fallback;
    double d = finiteNumber(*v, key);
    // The value is read as a double, so 3.0 passes as 3 and 2.5 fails. The limit of 1e9 keeps the
    // cast below inside a 32-bit int, whose maximum is 2147483647; casting a double outside the
    // range of int is undefined.
    if (d != std::floor(d) || std::fabs(d) > 1e9)
        fail(std::string(key) + " must be a whole number");
    return static_cast<int>(d);
}

bool boolean(const Json& object, std::string_view key, bool fallback) {
    const Json* v = field(object, key);
    if (!v) return fallback;
    if (!v->is_boolean())
        fail(std::string(key) + " must be true or false, not " + std::string(typeName(*v)));
    return v->get<bool>();
}

std::string text(const Json& object, std::string_view key, std::string_view fallback) {
    const Json* v = field(object, key);
    if (!v) return std::string(fallback);
    if (!v->is_string())
        fail(std::string(key) + " must be a text, not " + std::string(typeName(*v)));
    return v->get<std::string>();
}

std::vector<double> numbers(const Json& value, std::string_view key, std::size_t count) {
    if (!value.is_array()) fail(std::string(key) + " must be a list of numbers");
    if (count > 0 && value.size() != count)
        fail(std::string(key) + " must have " + std::to_string(count) + " numbers");
    // With count 0, three values are too few, five leave an x without its y, and six make three
    // points.
    if (count == 0 && (value.size() < 4 || value.size() % 2 != 0))
        fail(std::string(key) + " must list at least two points as x, y pairs");
    std::vector<double> out;
    out.reserve(value.size());
    for (const Json& v : value) out.push_back(finiteNumber(v, key));
    return out;
}

bool isPaletteName(std::string_view t) {
    // The casts to unsigned char are needed because isalpha and isalnum are undefined for negative
    // values, which a plain char can hold for non-ASCII bytes.
    if (t.empty() || !(std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_')) return false;
    for (char c : t)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// A text that starts with # gives numeric channels. Anything else must have the form of a palette
// name and is stored in c.name, with the channels left at their defaults; whether the palette has
// that name is not checked here.
ArtColor color(const Json& value, std::string_view what) {
    if (!value.is_string())
        fail(std::string(what) + " colour must be a text, not " + std::string(typeName(value)));
    const std::string s = value.get<std::string>();
    ArtColor c;
    if (!s.empty() && s[0] == '#') {
        const std::string_view hex = std::string_view(s).substr(1);
        // Every digit is tested before any is used, so the two lambdas below never calculate with
        // -1.
        for (char ch : hex)
            if (hexDigit(ch) < 0) fail("bad colour " + quote(s));
        // Two digits make 0 to 255, scaled to 0 to 1: "80" is 8 * 16 + 0 = 128, and 128 / 255 is
        // about 0.5.
        auto pair = [&](std::size_t i) {
            return (hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1])) / 255.0;
        };
        // A single digit counts as if written twice: 8 * 17 = 136, the same as "88", and f gives
        // 15 * 17 = 255, which is exactly 1.
        auto single = [&](std::size_t i) { return hexDigit(hex[i]) * 17 / 255.0; };
        if (hex.size() == 3 || hex.size() == 4) {
            c.r = single(0), c.g = single(1), c.b = single(2);
            if (hex.size() == 4) c.a = single(3);
        } else if (hex.size() == 6 || hex.size() == 8) {
            c.r = pair(0), c.g = pair(2), c.b = pair(4);
            if (hex.size() == 8) c.a = pair(6);
        } else {
            fail("bad colour " + quote(s) + " (use #rgb, #rrggbb or #rrggbbaa)");
        }
        return c;
    }
    if (!isPaletteName(s)) fail("bad colour " + quote(s));
    c.name = s;
    return c;
}

// The first key present decides the kind, in the order linear, radial, color; an object with both
// linear and color becomes a linear gradient and its color is not read.
ArtPaint paint(const Json& value, std::string_view what) {
    ArtPaint p;
    if (value.is_string()) {
        // Tested before color is called, which would otherwise accept "none" as a palette name.
        if (value.get<std::string>() == "none") return p;
        p.kind = ArtPaint::Kind::Solid;
        p.color = color(value, what);
        return p;
    }
    if (!value.is_object())
        fail(std::string(what) + " must be a colour or an object, not " +
             std::string(typeName(value)));
    p.opacity = number(value, "opacity", 1);
    // Keys are tested with contains before value[...] because operator[] on a const object must
    // not be given a missing key.
    if (value.contains("linear")) {
        p.kind = ArtPaint::Kind::Linear;
        auto v = numbers(value["linear"], "linear", 4);
        p.x1 = v[0], p.y1 = v[1], p.x2 = v[2], p.y2 = v[3];
        p.stops = stops(value, what);
    } else if (value.contains("radial")) {
        p.kind = ArtPaint::Kind::Radial;
        auto v = numbers(value["radial"], "radial", 3);
        p.x1 = v[0], p.y1 = v[1], p.r = v[2];
        // The focus starts at the centre, so x2 and y2 hold a defined point even when the optional
        // focus is left out.
        p.x2 = p.x1, p.y2 = p.y1;
        if (value.contains("focus")) {
            auto f = numbers(value["focus"], "focus", 2);
            p.x2 = f[0], p.y2 = f[1];
        }
        if (p.r <= 0) fail(std::string(what) + " radial gradient needs a radius above 0");
        p.stops = stops(value, what);
    } else if (value.contains("color")) {
        p.kind = ArtPaint::Kind::Solid;
        p.color = color(value["color"], what);
    } else {
        fail(std::string(what) + " needs \"color\", \"linear\" or \"radial\"");
    }
    return p;
}

// A plain text sets only the paint and leaves width, cap and join at the defaults of ArtStroke. In
// an object the paint's fields sit beside the stroke's own, so the allowed list has to name both
// sets and the same object is passed on to paint.
ArtStroke stroke(const Json& value) {
    ArtStroke s;
    if (value.is_object()) {
        checkFields(
            value,
            {"color", "linear", "radial", "focus", "stops", "opacity", "width", "cap", "join"},
            "stroke");
        s.width = number(value, "width", 1);
        if (s.width < 0) fail("stroke width must not be negative");
        s.cap = fromTable(kCaps, text(value, "cap", "round"), "line cap");
        s.join = fromTable(kJoins, text(value, "join", "round"), "line join");
    }
    s.paint = paint(value, "stroke");
    return s;
}

bool hasGeometry(const Json& object) {
    for (const GeometryKey& g : kGeometry)
        if (object.contains(g.key)) return true;
    return false;
}

// Returns false before touching out when there is no geometry. After a Fault out may be half
// filled, which is why drawings passes a fresh local and stores it only on success.
bool drawing(const Json& object, ArtDrawing& out) {
    const GeometryKey* found = nullptr;
    for (const GeometryKey& g : kGeometry) {
        if (!object.contains(g.key)) continue;
        // The search continues after the first match so that a second geometry is refused instead
        // of silently ignored.
        if (found)
            fail("a drawing has one geometry, not both " + quote(found->key) + " and " +
                 quote(g.key));
        found = &g;
    }
    if (!found) return false;
    out.kind = found->kind;
    const Json& geometry = object[std::string(found->key)];
    if (found->count < 0) {
        if (!geometry.is_string()) fail("path must be a text in SVG path syntax");
        try {
            out.path = parseSvgPath(geometry.get<std::string>());
        } catch (const std::invalid_argument& e) {
            // Converts the path reader's exception to a Fault, so that drawings can add the
            // entry's position to this message as well.
            fail(e.what());
        }
    } else {
        // numbers enforces the length from the table, which keeps the indexes below in range, up
        // to p[4] for roundRect. The polygon's count of 0 selects the x, y pair form.
        out.params = numbers(geometry, found->key, static_cast<std::size_t>(found->count));
        const auto& p = out.params;
        bool negative = false;
        // Positions may be negative, sizes may not: rect [-5, 0, 10, 4] passes and [0, 0, -1, 4]
        // fails on p[2]. A size of zero is accepted.
        switch (found->kind) {
            case ArtDrawing::Kind::Rect:
                negative = p[2] < 0 || p[3] < 0;
                break;
            case ArtDrawing::Kind::RoundRect:
                negative = p[2] < 0 || p[3] < 0 || p[4] < 0;
                break;
            case ArtDrawing::Kind::Circle:
                negative = p[2] < 0;
                break;
            case ArtDrawing::Kind::Ellipse:
                negative = p[2] < 0 || p[3] < 0;
                break;
            default:
                break;
        }
        if (negative) fail(std::string(found->key) + " sizes must not be negative");
    }
    if (object.contains("fill")) out.fill = paint(object["fill"], "fill");
    if (object.contains("stroke")) out.stroke = stroke(object["stroke"]);
    const std::string rule = text(object, "fillRule", "nonzero");
    if (rule != "nonzero" && rule != "evenodd") fail("fillRule must be \"nonzero\" or \"evenodd\"");
    out.evenOdd = rule == "evenodd";
    if (out.fill.isNone() && !out.stroke)
        fail(std::string(found->key) + " has neither fill nor stroke, so it would not show");
    return true;
}

std::vector<ArtDrawing> drawings(const Json& list, std::string_view what) {
    if (!list.is_array()) fail(std::string(what) + " must be a list of drawings");
    std::vector<ArtDrawing> out;
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& d = list[i];
        try {
            requireObject(d, "a drawing");
            checkFields(d,
                        {"path", "rect", "roundRect", "circle", "ellipse", "polygon", "fill",
                         "stroke", "fillRule"},
                        "a drawing");
            ArtDrawing drawn;
            if (!drawing(d, drawn))
                fail("needs one of path, rect, roundRect, circle, ellipse, polygon");
            out.push_back(std::move(drawn));
        } catch (Fault& f) {
            // Entries are counted from 1, so a fault in the second entry of a list named "shapes"
            // starts with "shapes #2: ". Catching by reference makes the bare throw pass on the
            // changed message.
            f.message = std::string(what) + " #" + std::to_string(i + 1) + ": " + f.message;
            throw;
        }
    }
    return out;
}

}  // namespace reel::artjson
