#pragma once

#include "reel/geom/Point.h"

#include <cstdint>

namespace reel {

// One pointer event, the one shape it keeps from the window to the stage: the window
// reports mouse and finger input in it, the merger makes one pointer of them, and the
// engine queues it for the next tick's input phase. Positions are in stage coordinates.
struct Pointer {
    enum class Phase { Down, Move, Up, Cancel };
    enum class Device { Any, Mouse, Finger };

    Phase phase = Phase::Move;
    Point at{};
    // Where it came from; the merged pointer is `Any`. A cancel from `Any` (the window
    // lost the focus) ends whatever press there is.
    Device device = Device::Any;
    std::int64_t finger = 0;
    // A mouse event the system made from a touch: the touch itself is already counted.
    bool fromTouch = false;

    friend bool operator==(const Pointer&, const Pointer&) = default;
};

}  // namespace reel
