#pragma once

#include <memory>
#include <string>

namespace reel {
class DisplayObjectContainer;
}

namespace kh {

class GameModuleBase;

// The start and level select screens' music. Each screen holds a small game module of
// its own whose background sound is the screen's loop, so the music stack decides what
// plays: the screen on top is heard, and the one below comes back when it leaves (a
// level's music covers the level select's and gives it back). It plays under the same
// sound switch as everything else. Nothing is added when shell music is turned off
// (PlayAids) or the art lacks the loop.
class ShellMusic {
  public:
    static constexpr const char* START_SYMBOL = "ShellMusic_start";
    static constexpr const char* LEVELS_SYMBOL = "ShellMusic_levels";
    // The module's name and module id inside its screen.
    static constexpr const char* MODULE_NAME = "shellMusic";

    // Adds the screen's music module playing `symbol`; null when nothing was added.
    static std::shared_ptr<GameModuleBase> attach(reel::DisplayObjectContainer& screen,
                                                  const std::string& symbol);
    // The same, `delayMs` from now, when the screen is still there: a screen that slides
    // in starts its music once it is in, since starting a loop silences every sound
    // playing (the tap that opened the screen would lose its click).
    static void attachLater(const std::shared_ptr<reel::DisplayObjectContainer>& screen,
                            const std::string& symbol, double delayMs);
};

}  // namespace kh
