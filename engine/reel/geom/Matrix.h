#pragma once

#include "reel/geom/Point.h"
#include "reel/geom/Rectangle.h"

namespace reel {

// A 2D affine matrix mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    friend bool operator==(const Matrix&, const Matrix&) = default;

    static Matrix identity() { return {}; }
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // `radians` turns clockwise on a y-down screen.
    static Matrix rotation(double radians);
    // Scale, then rotate (degrees), then translate: how a display object places itself.
    static Matrix compose(double x, double y, double scaleX, double scaleY, double degrees);

    // `*this` applied after `first`: (m.then(n))(p) == n(m(p)).
    Matrix then(const Matrix& next) const;
    Matrix inverted() const;
    double determinant() const { return a * d - b * c; }
    bool isInvertible() const;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding box of the transformed rectangle.
    Rectangle applyBounds(const Rectangle& r) const;
};

}  // namespace reel
