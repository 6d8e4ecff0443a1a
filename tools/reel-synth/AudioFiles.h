#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace synth {

// Vorbis quality used for the game's sounds: transparent for soft tones at 22050 Hz
// while keeping effects to a few kilobytes.
constexpr float kDefaultOggQuality = 0.4f;

// A 16-bit mono PCM WAV file.
std::vector<std::uint8_t> encodeWav(int sampleRate, std::span<const std::int16_t> samples);

// A mono Ogg Vorbis file. The same samples always give the same bytes: the stream serial
// is fixed and the encoder has no randomness of its own. Throws std::runtime_error when
// libvorbisenc refuses the rate or quality.
std::vector<std::uint8_t> encodeOgg(int sampleRate, std::span<const std::int16_t> samples,
                                    float quality = kDefaultOggQuality,
                                    const std::string& title = {});

// Writes bytes to a file, replacing it; throws std::runtime_error naming the path.
void writeFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace synth
