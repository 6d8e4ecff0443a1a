#pragma once

#include "reel/core/EventDispatcher.h"

#include <memory>

namespace reel {
class DisplayObject;
}

namespace kh {

// What screens and other modules see of a property: an event source and the display
// object it is attached to.
class IProperty : public reel::EventDispatcher {
  public:
    // The attached display object, or null.
    virtual std::shared_ptr<reel::DisplayObject> ui() const = 0;
    // Properties relay their events through their display object first.
    virtual bool dispatchEvent(reel::Event& event) = 0;
};

}  // namespace kh
