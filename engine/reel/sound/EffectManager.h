#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace reel {

class Sound;
class SoundChannel;
class SoundSystem;

// Short effect sounds registered under ids. Each play is a fresh channel, so the same
// effect may overlap itself.
class EffectManager {
  public:
    explicit EffectManager(SoundSystem& system) : system_(system) {}

    // A later registration under the same id replaces the earlier one; a null sound
    // removes the id.
    void registerEffect(std::string id, std::shared_ptr<const Sound> sound);
    bool hasEffect(std::string_view id) const;
    std::shared_ptr<const Sound> effect(std::string_view id) const;

    // Plays the effect once from its start. An unknown id plays nothing and yields null.
    std::shared_ptr<SoundChannel> playEffect(std::string_view id, double volume = 1);
    // Stops every effect this manager started; other sounds (music) go on.
    void stopAllEffects();
    std::size_t playingEffects() const;

  private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    SoundSystem& system_;
    std::unordered_map<std::string, std::shared_ptr<const Sound>, StringHash, std::equal_to<>>
        effects_;
    std::vector<std::shared_ptr<SoundChannel>> started_;
};

}  // namespace reel
