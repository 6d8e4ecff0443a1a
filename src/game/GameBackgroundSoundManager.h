#pragma once

#include <cstddef>
#include <memory>

namespace reel {
class Sound;
class SoundChannel;
}  // namespace reel

namespace kh {

class StatePart;

class GameModuleBase;

// The background music of nested game modules, kept on one process-wide stack: the loop
// of the module shown on top plays, and the one under it comes back when it goes.
// Starting a loop silences every other sound of the game, effects included.
class GameBackgroundSoundManager {
  public:
    using SoundPtr = std::shared_ptr<const reel::Sound>;
    using ChannelPtr = std::shared_ptr<reel::SoundChannel>;

    // A loop plays this many passes: as good as forever.
    static constexpr int LOOP_COUNT = 2147483647;

    // The channel of the loop now playing, or null.
    static ChannelPtr getCurrentBackgroundSound();
    // How many entries stand on the stack (the same sound may stand more than once).
    static std::size_t stackSize();

    // Empties the stack and forgets the channel without touching the sound system (tests
    // call it between cases).
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();

  private:
    friend class GameModuleBase;

    static ChannelPtr pushSound(const SoundPtr& sound);
    // Only the top entry is popped, and only when it is this very sound.
    static void popSound(const SoundPtr& sound);
    static ChannelPtr start(const SoundPtr& sound);
};

}  // namespace kh
