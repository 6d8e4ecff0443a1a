/*
 * Builds, chains and inverts affine matrices and carries rectangles through them. compose rests on
 * then, whose argument acts second; inverted relies on isInvertible before it divides by the
 * determinant.
 */
#include "reel/geom/Matrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace reel {

Matrix Matrix::rotation(double radians) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

Matrix Matrix::compose(double x, double y, double scaleX, double scaleY, double degrees) {
    Matrix m = scaling(scaleX, scaleY);
    if (degrees != 0) m = m.then(rotation(degrees * std::numbers::pi / 180.0));
    // Scaling and rotation leave the translation at zero, so setting it last moves the finished
    // shape: compose(10, 0, 2, 1, 90) sends (1, 0) to about (10, 2).
    m.tx = x;
    m.ty = y;
    return m;
}

Matrix Matrix::then(const Matrix& n) const {
    return {n.a * a + n.c * b, n.b * a + n.d * b,          n.a * c + n.c * d,
            n.b * c + n.d * d, n.a * tx + n.c * ty + n.tx, n.b * tx + n.d * ty + n.ty};
}

bool Matrix::isInvertible() const {
    const double det = determinant();
    // The finite test also turns away NaN. Scales of 1e-7 give 1e-14, which counts as collapsed.
    return std::isfinite(det) && std::abs(det) > 1e-12;
}

Matrix Matrix::inverted() const {
    const double det = determinant();
    // A collapsed matrix (scale 0) has no inverse; every point maps to the origin.
    if (!isInvertible()) return {0, 0, 0, 0, 0, 0};
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The inverse undoes the translation first, so the offset passes through the inverted linear
    // part, negated.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rectangle Matrix::applyBounds(const Rectangle& r) const {
    // After a rotation any corner can be the extreme one.
    const Point p[4] = {apply({r.left(), r.top()}), apply({r.right(), r.top()}),
                        apply({r.left(), r.bottom()}), apply({r.right(), r.bottom()})};
    double minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Point& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rectangle::fromEdges(minX, minY, maxX, maxY);
}

}  // namespace reel
