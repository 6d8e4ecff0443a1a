#pragma once

namespace kh {

// Every process-wide service of the game forgets this run, in the one order that is
// safe: first the registries that hold display objects, timers and listeners (they may
// still reach the loop and the store), then the host kit and the device metrics, then
// the store (its pending warnings sit on the runtime's loop), and last the service slot
// and the runtime services themselves. The application calls it on its way out and
// every test fixture after each case; a level program's own class-wide state is the
// level's to reset, before this.
void resetGame();

// Calls resetGame() when it goes out of scope: declared after the engine services it
// must outlive, so that it runs before they are taken down.
class GameReset {
  public:
    GameReset() = default;
    ~GameReset() { resetGame(); }
    GameReset(const GameReset&) = delete;
    GameReset& operator=(const GameReset&) = delete;
};

}  // namespace kh
