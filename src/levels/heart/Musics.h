#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace reel {
class EffectManager;
class SoundChannel;
class SoundSystem;
}  // namespace reel

namespace kh {

// The level's effect sounds, registered with an effect manager under ids made of the
// level id and a fixed suffix; each id is also the name of the sound symbol registered
// under it. One object per level program (instance()); every level that runs re-registers
// its own sounds with initMusics. A sound that cannot be made (no sound system, a symbol
// the art lacks, bad audio) is silent rather than an error.
class Musics {
    struct Token {
        explicit Token() = default;
    };

  public:
    enum class Effect { READYGO, AO, PANEL, YES, OVER, DOWN };
    // In registration order.
    static constexpr std::array<Effect, 6> ALL_EFFECTS{Effect::READYGO, Effect::AO,   Effect::PANEL,
                                                       Effect::YES,     Effect::OVER, Effect::DOWN};

    // Refused: the one object is reached through instance(). Throws GameError.
    Musics();
    explicit Musics(Token);
    ~Musics();
    Musics(const Musics&) = delete;
    Musics& operator=(const Musics&) = delete;

    static Musics& instance();
    // Forgets the object and its sounds (tests call it between cases).
    static void reset();

    // The suffix of an effect's id and symbol ("_sound_readygo" ...).
    static const char* suffixOf(Effect effect);
    static std::string effectId(std::string_view levelID, Effect effect);

    // Registers the six effects of `levelID` in the order of ALL_EFFECTS, replacing the
    // sounds of an earlier level.
    void initMusics(const std::string& levelID);
    // The level whose sounds are registered; empty before initMusics.
    const std::string& levelID() const { return levelID_; }

    // Plays the effect once (overlapping allowed). Null when it is silent.
    std::shared_ptr<reel::SoundChannel> playEffect(Effect effect);
    bool hasSound(Effect effect) const;

  private:
    reel::EffectManager* manager();

    std::string levelID_;
    reel::SoundSystem* system_ = nullptr;
    std::unique_ptr<reel::EffectManager> manager_;
};

}  // namespace kh
