#pragma once

#include "reel/sound/SoundSystem.h"

#include <memory>

namespace reel {

// Mixes with SDL2_mixer: one mixer channel per playing channel, allocated as needed.
// Times, positions and completion come from the game clock like in every backend (the
// mixer does not report a chunk's position); the mixer's own end notices only free its
// channels. SDL_mixer is one per process, so only one instance can be open at a time.
class SdlSoundSystem final : public SoundSystem {
  public:
    // Opens the audio device; throws SoundError with SDL's reason when it cannot, or when
    // another instance holds the mixer.
    explicit SdlSoundSystem(Loop& loop);
    ~SdlSoundSystem() override;

    std::string_view backendName() const override { return "sdl"; }

    // Mixer channels allocated, and how many of them a playing channel holds now.
    int mixerChannels() const;
    int mixerChannelsInUse() const;
    // The device's rate in Hz and its channel count.
    int deviceRate() const;
    int deviceChannels() const;
    // Whether the mixer sums in float (a sum past full scale then reaches the limiter
    // whole) and whether the limiter runs on its output.
    bool mixesInFloat() const;
    bool limits() const;

  protected:
    void outputStart(SoundChannel& channel) override;
    void outputStop(SoundChannel& channel, bool ended) override;
    void outputLevels(SoundChannel& channel) override;
    void outputPause(bool paused) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace reel
