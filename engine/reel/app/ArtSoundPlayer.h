#pragma once

#include "reel/art/ArtContext.h"

#include <map>
#include <memory>
#include <string>

namespace reel {

class Sound;
class SoundSystem;

// Plays the sounds that art frame actions name, through a sound system: each sound
// symbol is decoded once and kept. A sound that will not decode is reported once to
// `log` and then stays silent, so a bad file never stops a clip.
class ArtSoundPlayer final : public ArtSoundSink {
  public:
    using Log = std::function<void(const std::string& line)>;
    explicit ArtSoundPlayer(SoundSystem& sound, Log log = {});
    ~ArtSoundPlayer() override;

    void playSound(const std::string& symbol, const std::shared_ptr<const Bytes>& data) override;

  private:
    SoundSystem& sound_;
    Log log_;
    // Null for a symbol that failed to decode.
    std::map<std::string, std::shared_ptr<const Sound>, std::less<>> cache_;
};

}  // namespace reel
