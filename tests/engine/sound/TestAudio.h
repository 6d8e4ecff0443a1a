#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace reel {
class Loop;
class Sound;
class VirtualClock;
}  // namespace reel

namespace reel::test {

// Little-endian WAV bytes written by code. `body` is the raw data chunk.
struct WavFormat {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    // When 0, derived from channels and bits.
    std::uint16_t blockAlign = 0;
};
std::vector<std::uint8_t> makeWav(const WavFormat& fmt, const std::vector<std::uint8_t>& body);
// 16-bit samples into little-endian bytes.
std::vector<std::uint8_t> le16Bytes(const std::vector<std::int16_t>& samples);

// A sine tone encoded with libvorbisenc; `frames` per channel.
std::vector<std::uint8_t> encodeOgg(int rate, int channels, std::size_t frames);

// One tick of the game's 60 per second, in ms.
constexpr double kTickMs = 1000.0 / 60.0;

// Advances the clock in game ticks up to `ms` later, running the loop at each; a last
// shorter step lands on `ms` exactly.
void runTicks(VirtualClock& clock, Loop& loop, double ms);

// A silent sound of exactly `ms` milliseconds (at 1000 Hz, one frame per ms).
std::shared_ptr<const Sound> soundOfMs(int ms, const std::string& name);

}  // namespace reel::test
