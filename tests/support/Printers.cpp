/*
 * Turns the engine's values into readable text for failed comparisons. GoogleTest finds these
 * overloads by argument-dependent lookup, so they must stay in the namespace of the types they
 * print. The overload for Value branches on the kind and calls itself for list items and record
 * fields, so nested data prints to its full depth.
 */
#include "support/Printers.h"

#include "reel/art/ArtModel.h"
#include "reel/core/Value.h"
#include "reel/geom/Matrix.h"
#include "reel/geom/Point.h"
#include "reel/geom/Rectangle.h"

#include <cstddef>
#include <iomanip>
#include <ostream>

namespace reel {

namespace {

// A long blob shows its size and its first bytes: enough to tell two apart.
constexpr std::size_t kBytesShown = 16;

}  // namespace

void PrintTo(ValueKind kind, std::ostream* os) {
    *os << kindName(kind);
}

void PrintTo(const Value& value, std::ostream* os) {
    switch (value.kind()) {
        case ValueKind::Null:
            *os << "null";
            return;
        case ValueKind::Bool:
            *os << (value.toBool() ? "true" : "false");
            return;
        case ValueKind::Int:
            *os << value.toInt();
            return;
        // Seventeen significant digits tell any two doubles apart; 0.1 prints as
        // 0.10000000000000001.
        case ValueKind::Real:
            *os << std::setprecision(17) << value.toReal();
            return;
        // The quotes set text apart from numbers: the text 3 prints as "3", the integer as 3.
        case ValueKind::Text:
            *os << std::quoted(value.text());
            return;
        case ValueKind::Blob: {
            const Bytes& bytes = value.bytes();
            *os << "bytes[" << bytes.size() << ":";
            // Hex would stay on for later numbers in this stream, so the flags are put back after
            // the loop.
            const auto flags = os->flags();
            // A width holds for one output only, so it is set for each byte, and int makes the
            // byte print as a number. A byte of 10 shows as 0a; a blob of 20 bytes shows 16 of
            // them, then the dots.
            for (std::size_t i = 0; i < bytes.size() && i < kBytesShown; ++i)
                *os << ' ' << std::hex << std::setw(2) << std::setfill('0') << int{bytes[i]};
            os->flags(flags);
            *os << (bytes.size() > kBytesShown ? " ...]" : "]");
            return;
        }
        case ValueKind::List: {
            *os << '[';
            // Empty until the first item is out, so 1 and 2 give [1, 2] and an empty list gives
            // [].
            const char* separator = "";
            for (const Value& item : value.items()) {
                *os << separator;
                PrintTo(item, os);
                separator = ", ";
            }
            *os << ']';
            return;
        }
        case ValueKind::Record: {
            *os << '{';
            const char* separator = "";
            for (const auto& [key, field] : value.fields()) {
                *os << separator << key << ": ";
                PrintTo(field, os);
                separator = ", ";
            }
            *os << '}';
            return;
        }
        case ValueKind::Callable:
            *os << "<callable>";
            return;
    }
}

void PrintTo(const Point& point, std::ostream* os) {
    *os << '(' << point.x << ", " << point.y << ')';
}

void PrintTo(const Rectangle& rect, std::ostream* os) {
    *os << "(x " << rect.x << ", y " << rect.y << ", w " << rect.width << ", h " << rect.height
        << ')';
}

void PrintTo(const Matrix& m, std::ostream* os) {
    *os << "[a " << m.a << ", b " << m.b << ", c " << m.c << ", d " << m.d << ", tx " << m.tx
        << ", ty " << m.ty << ']';
}

void PrintTo(const ArtColor& color, std::ostream* os) {
    if (color.isNamed()) *os << color.name << ' ';
    *os << "rgba(" << color.r << ", " << color.g << ", " << color.b << ", " << color.a << ')';
}

}  // namespace reel
