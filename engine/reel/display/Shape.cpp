/*
 * Bounds and hit tests come from the owned Graphics, constructed with a callback that marks
 * content changed.
 */
#include "reel/display/Shape.h"

namespace reel {

Shape::Shape() : graphics_([this] { markContentChanged(); }) {}

Rectangle Shape::contentBounds(bool withStrokes) const {
    return graphics_.bounds(withStrokes);
}

bool Shape::contentHitTest(Point local) const {
    return graphics_.hitTest(local);
}

}  // namespace reel
