#pragma once

#include <cstdint>

namespace reel {

class Engine;

// The fixed-step game loop: wall time owes ticks, the engine runs them one at a time at
// its own tick rate, and after a stall only a few are caught up (the game slows down
// rather than jumping ahead). A runner driven by a wall clock (a window, a browser frame
// callback) reads like this:
//
//     while (running) {
//         pumpEvents();                        // input reaches the engine's queue
//         if (loop.step(elapsedMs) > 0) draw();
//         waitUpTo(loop.msUntilNextTick());
//     }
class GameLoop {
  public:
    // Ticks caught up in one go after a stall.
    static constexpr int kMaxCatchUpTicks = 5;

    explicit GameLoop(Engine& engine);

    // Runs the ticks that `elapsedMs` more of wall time owe, at most `limit` of them (0:
    // no limit); how many ran. While the engine is paused nothing is owed.
    int step(double elapsedMs, std::int64_t limit = 0);
    // Wall time until the next tick is due, in milliseconds.
    double msUntilNextTick() const;
    std::int64_t ticksRun() const { return ticks_; }

  private:
    Engine& engine_;
    double tickMs_;
    // Wall time owed to the game, in milliseconds; the first tick runs at once.
    double owedMs_;
    std::int64_t ticks_ = 0;
};

}  // namespace reel
