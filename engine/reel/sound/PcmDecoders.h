#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace reel {

// What a decoder hands back: interleaved signed 16-bit samples.
struct PcmData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
};

// Each throws SoundError with the reason when the data is malformed or unsupported.
PcmData decodeWav(std::span<const std::uint8_t> bytes);
PcmData decodeOgg(std::span<const std::uint8_t> bytes);

}  // namespace reel
