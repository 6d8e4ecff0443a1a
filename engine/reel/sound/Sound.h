#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace reel {

// A decoded sound: interleaved signed 16-bit samples, one or two channels, at the rate it
// was recorded. Immutable once made, so channels and backends share it freely.
class Sound {
  public:
    // Loads WAV (PCM 8 or 16 bit) or Ogg Vorbis, recognised by content. Throws SoundError
    // for data that is neither or is malformed.
    static std::shared_ptr<const Sound> fromBytes(std::span<const std::uint8_t> bytes,
                                                  std::string name = {});
    static std::shared_ptr<const Sound> fromFile(const std::string& path,
                                                 const std::string& name = {});
    // The same as fromBytes, but a failure yields null and its reason in `error`.
    static std::shared_ptr<const Sound> tryFromBytes(std::span<const std::uint8_t> bytes,
                                                     std::string name = {},
                                                     std::string* error = nullptr);
    // Wraps samples made in code (tones, tests). Throws SoundError for a channel count
    // other than 1 or 2, a rate outside 1..384000 Hz or a partial last frame.
    static std::shared_ptr<const Sound> fromPcm(int sampleRate, int channels,
                                                std::vector<std::int16_t> samples,
                                                std::string name = {});

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    // Length of one pass in milliseconds.
    double lengthMs() const;

  private:
    struct Key {};

  public:
    Sound(Key, int sampleRate, int channels, std::vector<std::int16_t> samples, std::string name)
        : sampleRate_(sampleRate),
          channels_(channels),
          samples_(std::move(samples)),
          name_(std::move(name)) {}

  private:
    int sampleRate_;
    int channels_;
    std::vector<std::int16_t> samples_;
    std::string name_;
};

}  // namespace reel
