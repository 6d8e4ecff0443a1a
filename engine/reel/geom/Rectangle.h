/*
 * Holds a rectangle as origin and size and does its hit tests and set operations. Combining works
 * on edges, and fromEdges turns the result back into a size. Emptiness steers the outcome: an
 * empty operand intersects nothing and adds nothing to a union.
 */
#pragma once

#include "reel/geom/Point.h"

#include <algorithm>

namespace reel {

// An axis-aligned rectangle. Width or height of zero or less is empty.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const Rectangle&, const Rectangle&) = default;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }

    // Edges are not reordered: a right edge below the left gives a negative width, which isEmpty
    // reports as empty.
    static Rectangle fromEdges(double left, double top, double right, double bottom) {
        return {left, top, right - left, bottom - top};
    }

    bool contains(double px, double py) const {
        // Half-open: with x 0 and width 10, 0 is inside and 10 is not, so neighbours never both
        // claim a shared edge.
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    bool contains(Point p) const { return contains(p.x, p.y); }
    bool intersects(const Rectangle& o) const {
        // Touching edges do not count as overlap.
        return !isEmpty() && !o.isEmpty() && o.x < right() && x < o.right() && o.y < bottom() &&
               y < o.bottom();
    }
    Rectangle intersection(const Rectangle& o) const {
        if (!intersects(o)) return {};
        return fromEdges(std::max(x, o.x), std::max(y, o.y), std::min(right(), o.right()),
                         std::min(bottom(), o.bottom()));
    }
    // The smallest rectangle around both; an empty one does not count.
    Rectangle united(const Rectangle& o) const {
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        return fromEdges(std::min(x, o.x), std::min(y, o.y), std::max(right(), o.right()),
                         std::max(bottom(), o.bottom()));
    }
    // The amounts apply per side; width 10 with dx -6 becomes -2, thus empty.
    Rectangle inflated(double dx, double dy) const {
        return {x - dx, y - dy, width + 2 * dx, height + 2 * dy};
    }
};

}  // namespace reel
