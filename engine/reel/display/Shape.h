/*
 * A display object that owns one Graphics and answers bounds and hit tests from it; callers reach
 * the art through graphics().
 */
#pragma once

#include "reel/display/DisplayObject.h"
#include "reel/display/Graphics.h"

namespace reel {

// Vector art without children.
class Shape : public DisplayObject {
  public:
    Shape();

    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    Rectangle contentBounds(bool withStrokes) const override;
    bool contentHitTest(Point local) const override;

  private:
    Graphics graphics_;
};

}  // namespace reel
