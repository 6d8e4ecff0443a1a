#pragma once

#include "reel/geom/Point.h"
#include "reel/tween/TweenManager.h"

#include <memory>
#include <string>
#include <vector>

namespace reel {
class DisplayObject;
}  // namespace reel

namespace kh {

class PlayerGuide;

// The level program's class-wide state: one per loaded program, shared by every level
// that runs it and kept for the whole run, across unloading and reloading the movies
// (the program stays resident). Held here in one place so a test can start clean.
struct HeartClassState {
    // RecordToolOver: names of finished tools, "tool1" to "tool11", in finishing order.
    std::vector<std::string> toolOverArr;

    // PlayerGuide: the one guide object, its hand, its running move and the two ends of
    // the move in the coordinates of the guide's container.
    std::shared_ptr<PlayerGuide> guide;
    std::shared_ptr<reel::DisplayObject> handMc;
    reel::TweenId tween = 0;
    reel::Point pointA;
    reel::Point pointB;

    // SneezeBreathing: the body's resting size, whether the last breath started was a
    // swell, and the running breath tween.
    double catMcW = 0;
    double catMcH = 0;
    bool signSeat = false;
    reel::TweenId tween1 = 0;

    static HeartClassState& get();
    // Ends the guide and the breath, then forgets everything (tests call it between
    // cases).
    static void reset();
};

}  // namespace kh
