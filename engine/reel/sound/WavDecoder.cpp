/*
 * Turns the bytes of a RIFF/WAVE file into 16-bit samples, interleaved as in the file. The decoder
 * walks the chunks in order, checks the format chunk, stops at the first data chunk and only then
 * converts. Bounds are checked before a chunk body is read, and unsupported or malformed input
 * ends in a SoundError.
 */
#include "reel/sound/PcmDecoders.h"
#include "reel/sound/SoundError.h"

#include <cstring>
#include <optional>

namespace reel {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 44 AC in
// hex gives 0xAC44, 44100.
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Format {
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    std::size_t blockAlign = 0;
};

// The caller guarantees size readable bytes at p; the fields read below end at byte 16, or at 26
// for the extensible tag.
Format parseFormat(const std::uint8_t* p, std::size_t size) {
    if (size < 16) throw SoundError("WAV format chunk is too short");
    std::uint16_t tag = le16(p);
    if (tag == kFormatExtensible) {
        // The sub-format GUID starts with the plain format tag.
        if (size < 40) throw SoundError("WAV extensible format chunk is too short");
        tag = le16(p + 24);
    }
    if (tag != kFormatPcm) {
        throw SoundError("WAV encoding " + std::to_string(tag) + " is not supported (PCM only)");
    }
    Format f;
    f.channels = le16(p + 2);
    // Capped so that a huge rate cannot turn negative in the cast; zero is refused below.
    f.sampleRate = static_cast<int>(std::min<std::uint32_t>(le32(p + 4), 0x7fffffff));
    f.blockAlign = le16(p + 12);
    f.bits = le16(p + 14);
    if (f.channels != 1 && f.channels != 2) {
        throw SoundError("WAV with " + std::to_string(f.channels) +
                         " channels is not supported (mono or stereo only)");
    }
    if (f.bits != 8 && f.bits != 16) {
        throw SoundError("WAV with " + std::to_string(f.bits) +
                         "-bit samples is not supported (8 or 16 only)");
    }
    if (f.sampleRate <= 0) throw SoundError("WAV sample rate is zero");
    // 16-bit stereo gives 2 * 2 = 4. Requiring a match also keeps blockAlign above zero, which
    // decodeWav() divides by.
    const std::size_t expectedAlign =
        static_cast<std::size_t>(f.channels) * static_cast<std::size_t>(f.bits / 8);
    if (f.blockAlign != expectedAlign) throw SoundError("WAV block alignment is inconsistent");
    return f;
}

}  // namespace

PcmData decodeWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        throw SoundError("not a WAV file (no RIFF/WAVE header)");
    }
    std::optional<Format> format;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;

    std::size_t at = 12;
    // Fewer than 8 bytes left cannot hold a chunk header, so such a tail is ignored.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t size = le32(chunk + 4);
        const std::size_t bodyAt = at + 8;
        // The loop condition keeps bodyAt within the file, so the subtraction cannot wrap.
        if (size > bytes.size() - bodyAt) {
            throw SoundError("WAV chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                             "' runs past the end of the file");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            format = parseFormat(chunk + 8, size);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format) throw SoundError("WAV data chunk comes before its format chunk");
            data = chunk + 8;
            dataSize = size;
            break;
        }
        // Chunks are padded to an even size.
        at = bodyAt + size + (size & 1);
    }
    if (!format) throw SoundError("WAV has no format chunk");
    // An empty data chunk still sets the pointer, so it passes here and yields no samples.
    if (!data) throw SoundError("WAV has no data chunk");

    PcmData pcm;
    pcm.sampleRate = format->sampleRate;
    pcm.channels = format->channels;
    // A partial last frame is dropped rather than misaligning the channels.
    const std::size_t frames = dataSize / format->blockAlign;
    // Ten data bytes of 16-bit stereo make 10 / 4 = 2 frames and 4 samples; the last two bytes are
    // left out.
    const std::size_t count = frames * static_cast<std::size_t>(format->channels);
    pcm.samples.resize(count);
    if (format->bits == 8) {
        // 8-bit WAV samples are unsigned with 128 as silence.
        for (std::size_t i = 0; i < count; ++i) {
            // 0 becomes -32768 and 255 becomes 32512, so the result fits 16 bits.
            pcm.samples[i] = static_cast<std::int16_t>((static_cast<int>(data[i]) - 128) * 256);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            // The cast brings back the sign: 0xFFFF becomes -1.
            pcm.samples[i] = static_cast<std::int16_t>(le16(data + 2 * i));
        }
    }
    return pcm;
}

}  // namespace reel
