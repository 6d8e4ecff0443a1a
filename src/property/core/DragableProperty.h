#pragma once

#include "property/inner/PropertyBase.h"
#include "reel/core/Value.h"

#include <memory>

namespace reel {
class DisplayObject;
class DisplayObjectContainer;
class Event;
class Stage;
}  // namespace reel

namespace kh {

// Lets the player pick its object up with a press, carry it with the pointer (keeping
// the offset of the press) and let it go anywhere on the stage; the object then stays
// or jumps back to where the drag began. Every drag raises PropertyEvent "dragStart"
// when it begins and exactly one "dragRelease" when it ends, also when the owner ends
// it with stopDragging or the property is disposed mid-drag.
class DragableProperty : public PropertyBase {
  public:
    // Growth of a carried object with zoominWhenStartDrag, over ZOOM_SECONDS.
    static constexpr double ZOOM_SCALE = 1.3;
    static constexpr double ZOOM_SECONDS = 0.3;

    explicit DragableProperty(bool moveToStage = false, bool releaseAndBack = false,
                              reel::Value dragData = nullptr, bool zoominWhenStartDrag = false);
    ~DragableProperty() override;

    bool moveToStage() const { return moveToStage_; }
    bool releaseAndBack() const { return releaseAndBack_; }
    bool zoominWhenStartDrag() const { return zoominWhenStartDrag_; }
    const reel::Value& dragData() const { return dragData_; }
    bool isDragging() const { return _isDragging; }

    // Ends the drag under way; with `back` the object returns to where it began.
    // Raises "dragRelease" before it returns. Does nothing outside a drag.
    void stopDragging(bool back);

  protected:
    void init() override;
    void dispose() override;

  private:
    void onMouseDown(reel::Event& event);
    void onStageMouseUp(reel::Event& event);
    void onStageMouseMove(reel::Event& event);
    void followPointer(reel::DisplayObject& ui);
    void stopFollowing(reel::DisplayObject& ui);
    void stopStageListening();

    bool moveToStage_;
    bool releaseAndBack_;
    reel::Value dragData_;
    bool zoominWhenStartDrag_;

    bool _isDragging = false;
    std::weak_ptr<reel::DisplayObject> startParent_;
    double startX_ = 0;
    double startY_ = 0;
    double startWidth_ = 0;
    double startHeight_ = 0;
    // The stage the drag listens on; it outlives every drag on it.
    reel::Stage* dragStage_ = nullptr;
    // Objects that cannot follow the pointer themselves are moved by the property,
    // keeping this offset (parent units) from the pointer.
    bool manualFollow_ = false;
    double offsetX_ = 0;
    double offsetY_ = 0;
};

}  // namespace kh
