#pragma once

#include <cstdint>

namespace reel {

class Engine;

struct GameLoopOptions {
    // How early a tick may run, in milliseconds. A browser's animation frames come at the
    // display's rate with jitter: at 60 Hz for a 60 Hz game a frame 0.1 ms early would
    // run no tick and the next one two. The game clock never runs more than this ahead
    // of wall time.
    double earlyMs = 0;
};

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
//
// A runner on a virtual clock (headless, or a page stepped by its tests) calls
// runTicks(n) instead, so every tick of every runner goes through this class.
class GameLoop {
  public:
    // Ticks caught up in one go after a stall.
    static constexpr int kMaxCatchUpTicks = 5;

    explicit GameLoop(Engine& engine, GameLoopOptions options = {});

    // Runs the ticks that `elapsedMs` more of wall time owe, at most `limit` of them (0:
    // no limit); how many ran. While the engine is paused nothing is owed.
    int step(double elapsedMs, std::int64_t limit = 0);
    // Runs `ticks` ticks now, whatever wall time owes (a virtual clock); how many ran
    // (none while the engine is paused). What wall time owed stays owed.
    std::int64_t runTicks(std::int64_t ticks);
    // Wall time until the next tick is due, in milliseconds.
    double msUntilNextTick() const;
    // Wall time owed to the game and not yet run, in milliseconds.
    double owedMs() const { return owedMs_; }
    // After the runner slept `sleptMs` while the engine needed no tick for `idleMs`: skips
    // the ticks slept through in one go (the deadline's own tick stays to run), and with
    // `woken` (input arrived) owes the next tick at once. Returns the ticks skipped.
    std::int64_t skipIdle(double sleptMs, double idleMs, bool woken);
    std::int64_t ticksRun() const { return ticks_; }

  private:
    Engine& engine_;
    GameLoopOptions options_;
    double tickMs_;
    // Wall time owed to the game, in milliseconds (at least -earlyMs); the first tick
    // runs at once.
    double owedMs_;
    std::int64_t ticks_ = 0;
};

}  // namespace reel
