#pragma once

#include "AutoplaySettings.h"
#include "reel/geom/Point.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace reel {
class DisplayObject;
class HeadlessRunner;
class Stage;
}  // namespace reel

namespace kh::app {

// Plays the game headless as a child would: it looks at what the screen shows (objects
// found by their names on the display tree, where they are and whether a finger would
// reach them) and answers with pointer input only, taps and finger-like drags, one
// pointer event per tick on the virtual clock. From the start screen it opens each
// chosen level, plays it to its end panel and goes back, for every round asked.
class Autoplay {
  public:
    Autoplay(reel::HeadlessRunner& runner, AutoplaySettings settings, std::ostream& out);

    // Plays every round; 0 when every level reached its end panel, 1 on the first error
    // (an exception out of the game, or a screen that did not come in time).
    int run();

    int levelsCompleted() const { return completed_; }

  private:
    using Weak = std::weak_ptr<reel::DisplayObject>;

    void playRound(int round);
    void playLevel(int level, int round);
    bool takeTurn(int level, int round);
    bool dragTool(reel::DisplayObject& tool, int toolNumber);

    // Waits until an object of that name shows, takes the pointer and stands still; null
    // when the bound of game time passes first.
    std::shared_ptr<reel::DisplayObject> waitFor(const std::string& name, double boundMs);
    std::shared_ptr<reel::DisplayObject> reachable(const std::string& name);
    bool settled(const Weak& object);
    void tap(reel::DisplayObject& object);

    void press(reel::Point p);
    void moveTo(reel::Point to, double ms);
    void release();
    void wait(double ms);
    double nowMs() const;

    void shoot(const std::string& name, int round);
    std::string describeScreen();
    [[noreturn]] void fail(const std::string& why);

    reel::HeadlessRunner& runner_;
    reel::Stage& stage_;
    AutoplaySettings settings_;
    std::ostream& out_;
    std::mt19937 random_;
    std::int64_t ticks_ = 0;
    reel::Point finger_{};
    bool fingerDown_ = false;
    int completed_ = 0;
    // Pictures already taken this run, by file name.
    std::set<std::string> shots_;
    std::string where_;
};

// Resident and peak memory of this process in kilobytes (0 where the system does not
// say).
struct MemoryUse {
    std::int64_t residentKb = 0;
    std::int64_t peakKb = 0;
};
MemoryUse currentMemoryUse();

}  // namespace kh::app
