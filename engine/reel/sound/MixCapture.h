#pragma once

#include "reel/sound/Limiter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace reel {

class Sound;
class SoundChannel;
enum class SoundRole;

// The sum a sound card would hear, worked out offline from what a sound system plays:
// every channel resampled to the output rate, at its volume and pan as the mixer sets
// them (SDL_mixer's steps of 1/128 and balance panning), mixed with the same headroom
// and through the same limiter as the audible backend. The silent backend feeds it, so
// a headless run can measure its real mix: peaks, and each role's level on its own.
class MixCapture {
  public:
    explicit MixCapture(int rate = 44100, double startMs = 0);

    // Each call first mixes up to `nowMs` with what played until then.
    void start(const SoundChannel& channel, double nowMs);
    void levels(const SoundChannel& channel, double nowMs);
    void stop(const SoundChannel& channel, double nowMs);
    void pause(bool paused, double nowMs);
    void advanceTo(double nowMs);

    int rate() const { return rate_; }
    // The limited output, interleaved stereo.
    const std::vector<float>& output() const { return out_; }
    // One role's channels alone, before the limiter, mono (the mean of left and right).
    const std::vector<float>& stem(SoundRole role) const;
    // The largest sample of the output, and of the sum before the limiter.
    float outputPeak() const;
    float sumPeak() const { return sumPeak_; }

  private:
    struct Playing {
        std::uint64_t id = 0;
        std::shared_ptr<const Sound> sound;
        SoundRole role;
        double position = 0;  // in frames of the sound
        double startFrame = 0;
        int passesLeft = 1;
        float left = 1, right = 1;
        bool done = false;
    };
    void setLevels(Playing& p, const SoundChannel& channel) const;
    void mixFrames(std::size_t frames);

    int rate_;
    double startMs_;
    bool paused_ = false;
    std::vector<Playing> playing_;
    std::vector<float> out_;
    std::array<std::vector<float>, 3> stems_;
    float sumPeak_ = 0;
    Limiter limiter_;
};

}  // namespace reel
