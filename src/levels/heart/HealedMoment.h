#pragma once

#include "reel/core/Scheduler.h"
#include "reel/geom/Point.h"
#include "reel/geom/Rectangle.h"

#include <functional>
#include <memory>
#include <vector>

namespace reel {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace reel

namespace kh {

// The healed cat's own moment, before anyone speaks: her happy face (the art's healed
// look), two hops of joy, a sparkle over her face, hearts rising around her head and the
// level's happy sound, for LENGTH_MS; then `done` runs. Built from the art's parts by
// name: the cat, her visible "head" and "eyes" (her face), the shared sparkle and the
// shell's soft heart.
class HealedMoment {
  public:
    // Measured in ms.
    static constexpr double LENGTH_MS = 2600;
    // Her hops: their heights in her parent's units, and the time up (and again down), in
    // seconds.
    static constexpr double HOP_HEIGHT = 28;
    static constexpr double SECOND_HOP_SHARE = 0.6;
    static constexpr double HOP_UP_S = 0.24;
    // The hearts: how many, between one and the next (s), how long each rises (s), how far
    // (stage units) and the art they are drawn from.
    static constexpr int HEARTS = 5;
    static constexpr double HEART_EVERY_S = 0.3;
    static constexpr double HEART_RISE_S = 1.1;
    static constexpr double HEART_RISE = 70;
    static constexpr double HEART_SCALE = 1.1;
    // The shell's bright heart, or its soft one where the art has no bright one.
    static constexpr const char* HEART_SYMBOL = "JoyHeart";
    static constexpr const char* SOFT_HEART_SYMBOL = "SoftHeart";
    // Sparkles over her face, one after another this often (s), each at a share of the
    // face's size.
    static constexpr int SPARKLES = 3;
    static constexpr double SPARKLE_EVERY_S = 0.7;
    static constexpr double SPARKLE_SHARE = 0.9;
    // The names of what the moment lays on the layer (the autoplay pictures the hearts).
    static constexpr const char* HEART_NAME = "healedHeart";
    static constexpr const char* SPARKLE_NAME = "healedSparkle";

    HealedMoment() = default;
    HealedMoment(const HealedMoment&) = delete;
    HealedMoment& operator=(const HealedMoment&) = delete;
    ~HealedMoment();

    // The cat's face on the stage: the bounds of her visible head (or, without one, her
    // face) and eyes; empty when the art names none of them.
    static reel::Rectangle faceOf(const reel::DisplayObject& cat);

    // Plays the moment of `cat`, its hearts and sparkle on `layer`. Without a loop (no
    // time passes) `done` runs at once.
    void play(reel::DisplayObjectContainer& layer, std::shared_ptr<reel::DisplayObject> cat,
              std::function<void()> done);
    // Ends it at once: she is back in her place, hearts and sparkle gone, `done` never
    // runs. Harmless when repeated.
    void stop();
    bool isPlaying() const { return task_ != 0; }
    // What the moment put on the layer (hearts, sparkle) while it plays.
    const std::vector<std::shared_ptr<reel::DisplayObject>>& decorations() const {
        return decorations_;
    }

  private:
    void hop();
    void addSparkle(reel::DisplayObjectContainer& layer, reel::Point at, double size);
    void addSparkles(reel::DisplayObjectContainer& layer, const reel::Rectangle& face);
    void addHearts(reel::DisplayObjectContainer& layer, const reel::Rectangle& face);
    void clear();

    std::shared_ptr<reel::DisplayObject> cat_;
    double restY_ = 0;
    std::vector<std::shared_ptr<reel::DisplayObject>> decorations_;
    reel::TaskId task_ = 0;
    std::vector<reel::TaskId> sparkleTasks_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kh
