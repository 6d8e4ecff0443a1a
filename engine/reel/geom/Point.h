#pragma once

#include <cmath>

namespace reel {

struct Point {
    double x = 0;
    double y = 0;

    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
    friend bool operator==(const Point&, const Point&) = default;

    double length() const { return std::hypot(x, y); }
    static double distance(Point a, Point b) { return (a - b).length(); }
    // The point a fraction `t` of the way from a to b.
    static Point interpolate(Point a, Point b, double t) { return a + (b - a) * t; }
};

}  // namespace reel
