#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace reel {

// What every backend's sum goes through before it is heard. Channels are mixed at
// kMixHeadroom of their level, so a sum of several loud sounds cannot clip inside the
// mixer; the limiter gives the level back (its makeup gain) and holds every sample at
// or under kMixCeiling (-1 dBFS).
constexpr float kMixHeadroom = 0.5f;
constexpr float kMixCeiling = 0.8912509f;

// A look-ahead peak limiter for interleaved stereo float frames, run block by block on
// a stream (the audio thread's post-mix, or an offline mix). The output is delayed by
// the look-ahead, so the gain is already down when a peak arrives; it comes back up
// smoothly after. A final clamp at the ceiling catches what the smoothing leaves.
class Limiter {
  public:
    Limiter(int sampleRate, float ceiling = kMixCeiling, float makeup = 1.0f / kMixHeadroom,
            double lookaheadMs = 1.5, double releaseMs = 80.0);

    void process(float* interleaved, std::size_t frames);

    // The gain now (1: not limiting), and the least gain since construction.
    float gain() const { return gain_; }
    float leastGain() const { return least_; }
    std::size_t latencyFrames() const { return delay_.size() / 2; }

  private:
    float ceiling_;
    float makeup_;
    float attack_;
    float release_;
    float gain_ = 1.0f;
    float least_ = 1.0f;
    std::vector<float> delay_;  // stereo frames
    std::size_t at_ = 0;        // next frame of the delay line to be replaced
    std::size_t count_ = 0;     // frames seen
    std::deque<std::pair<std::size_t, float>> window_;  // frame index, gain it needs
};

}  // namespace reel
