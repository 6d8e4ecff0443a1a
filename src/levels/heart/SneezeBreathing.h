#pragma once

#include <memory>

namespace reel {
class DisplayObject;
}  // namespace reel

namespace kh {

// The patient's slow breathing: the body clip swells by 1 % in width and 2 % in height
// and settles back, each half after a still pause. Class-wide (HeartClassState): the
// resting size, the phase and the running tween are one per level program.
class SneezeBreathing {
  public:
    // Measured in seconds.
    static constexpr double PAUSE_SECONDS = 1.5;
    static constexpr double BREATH_SECONDS = 2;
    // Share of the resting size at the top of a swell.
    static constexpr double SWELL_WIDTH = 1.01;
    static constexpr double SWELL_HEIGHT = 1.02;

    SneezeBreathing() = delete;

    // The body's resting size; the level sets it at each entry.
    static void setCatMcSize(double width, double height);
    static double catMcW();
    static double catMcH();
    // Whether the last breath started was a swell.
    static bool signSeat();
    static bool isBreathing();

    // Starts the next breath of `clip` (a swell after a settle and the other way round);
    // each breath starts the next when it ends.
    static void onScaleY(const std::shared_ptr<reel::DisplayObject>& clip);
    // Stops the running breath where it is; a later onScaleY goes on with the next phase.
    static void RemoveScaleY();
};

}  // namespace kh
