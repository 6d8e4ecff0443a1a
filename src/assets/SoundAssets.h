#pragma once

#include <memory>
#include <string>

namespace reel {
class Sound;
}

namespace kh {

class StatePart;

// The short sounds the game's controls and the cure engine share: four click sounds,
// four effect sounds and the snapshot sound, made from the sound symbols of the same
// names in the loaded art. Every user of one number gets the same sound object.
class SoundAssets {
  public:
    using SoundPtr = std::shared_ptr<const reel::Sound>;

    // The numbers used when a caller asks for sound 0; may be changed at run time.
    static inline int DEFAULT_CLICK_SOUND = 1;
    static inline int DEFAULT_EFFECT_SOUND = 1;

    // The click (effect) sound under `number`, 0 meaning the default. A number outside
    // the set gives sound 1, cached under the number asked for. Null when the sound
    // cannot be made (no art, no such symbol, bad audio).
    static SoundPtr getClickSound(int number = 0);
    static SoundPtr getEffectSound(int number = 0);
    // Made on the first call, the same object ever after; null while it cannot be made.
    static SoundPtr snapshotSound();

    // The symbol names of the set.
    static std::string clickSymbol(int number);
    static std::string effectSymbol(int number);
    static constexpr const char* SNAPSHOT_SYMBOL = "SnapshotSound_C";
    // How many click and how many effect sounds the set holds.
    static constexpr int SET_SIZE = 4;

    // Empties the caches and restores the defaults (test fixtures call it).
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();
};

}  // namespace kh
