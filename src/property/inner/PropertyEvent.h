#pragma once

#include "reel/core/Event.h"
#include "reel/core/Value.h"

#include <string>

namespace kh {

// An event raised by a property, with an optional payload. Neither bubbling nor
// cancelable unless the sender says so.
class PropertyEvent : public reel::EventOf<PropertyEvent> {
  public:
    static constexpr const char* DRAG_START = "dragStart";
    static constexpr const char* DRAG_RELEASE = "dragRelease";

    explicit PropertyEvent(std::string type, bool bubbles = false, bool cancelable = false,
                           reel::Value data = nullptr)
        : EventOf(std::move(type), bubbles, cancelable), data_(std::move(data)) {}
    PropertyEvent(const PropertyEvent&) = default;

    const reel::Value& data() const { return data_; }

  private:
    reel::Value data_;
};

}  // namespace kh
