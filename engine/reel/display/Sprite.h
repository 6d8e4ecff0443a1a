#pragma once

#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/Graphics.h"

namespace reel {

// A container with its own vector art (drawn below its children) that can follow the
// pointer.
class Sprite : public DisplayObjectContainer {
  public:
    Sprite();
    ~Sprite() override;

    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    // Follows the pointer from now on, keeping the offset between the pointer and the
    // object's position (no centring, no bounds). One object is dragged at a time:
    // starting another drag ends this one. Needs the object on a stage.
    void startDrag();
    void stopDrag();
    bool isDragging() const;

    // When set, the sprite is hit by this object's shape instead of its own (the
    // object need not be drawn).
    void setHitArea(std::shared_ptr<DisplayObject> area) { hitArea_ = std::move(area); }
    const std::shared_ptr<DisplayObject>& hitArea() const { return hitArea_; }

    // Whether the pointer shows a hand over it (kept for the art; the runners may
    // show it).
    bool buttonMode = false;

    Rectangle contentBounds(bool withStrokes) const override;
    bool contentHitTest(Point local) const override;

  protected:
    bool subtreeHitTest(Point global, const Matrix& toGlobal) const override;

  private:
    Graphics graphics_;
    std::shared_ptr<DisplayObject> hitArea_;
};

}  // namespace reel
