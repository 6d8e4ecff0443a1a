#pragma once

#include "reel/core/Event.h"

namespace reel {

class DisplayObject;

// Event type texts of the display tree.
namespace DisplayEvent {
inline constexpr const char* ADDED = "added";      // bubbles
inline constexpr const char* REMOVED = "removed";  // bubbles
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";
inline constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
// Sent each tick to the stage and to the objects on it only (see Stage::tick).
inline constexpr const char* ENTER_FRAME = "enterFrame";
inline constexpr const char* EXIT_FRAME = "exitFrame";
}  // namespace DisplayEvent

// A pointer event: where the pointer is on the stage and in the target's own space.
// Pointer events bubble up to the stage.
class MouseEvent : public EventOf<MouseEvent> {
  public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* CLICK = "click";

    MouseEvent(std::string type, double stageX_, double stageY_, double localX_ = 0,
               double localY_ = 0, bool buttonDown_ = false, bool bubbles = true)
        : EventOf(std::move(type), bubbles, false),
          stageX(stageX_),
          stageY(stageY_),
          localX(localX_),
          localY(localY_),
          buttonDown(buttonDown_) {}
    MouseEvent(const MouseEvent&) = default;

    double stageX = 0;
    double stageY = 0;
    // The pointer in the target's coordinates (not the current listener's).
    double localX = 0;
    double localY = 0;
    bool buttonDown = false;
};

}  // namespace reel
