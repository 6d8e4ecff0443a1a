#pragma once

// How a failed comparison shows the engine's value types: as values, not as bytes.
// Included into every test file by the build, so each comparison of one type prints
// the same way wherever it is made.
#include <iosfwd>

namespace reel {

class Value;
enum class ValueKind;
struct Point;
struct Rectangle;
struct Matrix;
struct ArtColor;

void PrintTo(const Value& value, std::ostream* os);
void PrintTo(ValueKind kind, std::ostream* os);
void PrintTo(const Point& point, std::ostream* os);
void PrintTo(const Rectangle& rect, std::ostream* os);
void PrintTo(const Matrix& matrix, std::ostream* os);
void PrintTo(const ArtColor& color, std::ostream* os);

}  // namespace reel
