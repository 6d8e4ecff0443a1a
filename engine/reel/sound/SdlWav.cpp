// WAV files are read by SDL (SDL_LoadWAV_RW), which knows the format's many encodings;
// this turns what it gives into the engine's 16-bit samples.
#include "reel/sound/PcmDecoders.h"
#include "reel/sound/SoundError.h"

#include <SDL.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace reel {

namespace {

struct WavBuffer {
    Uint8* data = nullptr;
    ~WavBuffer() { SDL_FreeWAV(data); }
};

std::string sdlReason() {
    const char* why = SDL_GetError();
    return why && *why ? why : "unreadable data";
}

std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void putLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// SDL's reader allocates a chunk's declared size before it reads it, so a few bytes that
// claim a 2 GB data chunk cost 2 GB. A copy whose chunk sizes are cut to what the file
// holds reads the same (SDL loads a chunk cut short as far as it goes) at the file's
// size. Anything else is left for SDL to refuse in its own words.
std::vector<std::uint8_t> withSizesItHolds(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    std::size_t at = 0;
    if (copy.size() >= 12 && std::memcmp(copy.data(), "RIFF", 4) == 0 &&
        std::memcmp(copy.data() + 8, "WAVE", 4) == 0) {
        const auto fileSize = static_cast<std::uint32_t>(copy.size());
        if (le32(copy.data() + 4) > fileSize - 8) putLe32(copy.data() + 4, fileSize - 8);
        at = 12;
    } else if (copy.size() >= 4 && std::memcmp(copy.data(), "WAVE", 4) == 0) {
        // NOTE: SDL also reads the chunks of a file whose RIFF header is missing.
        at = 4;
    } else {
        return copy;
    }
    while (at + 8 <= copy.size()) {
        const std::size_t room = copy.size() - at - 8;
        std::uint32_t size = le32(copy.data() + at + 4);
        if (size > room) {
            size = static_cast<std::uint32_t>(room);
            putLe32(copy.data() + at + 4, size);
        }
        // Chunks are padded to an even size.
        at += 8 + static_cast<std::size_t>(size) + (size & 1U);
    }
    return copy;
}

}  // namespace

PcmData decodeWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw SoundError("WAV file is too large");
    SDL_ClearError();
    const std::vector<std::uint8_t> file = withSizesItHolds(bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    if (!rw) throw SoundError("cannot read WAV: " + sdlReason());
    SDL_AudioSpec audio{};
    WavBuffer buffer;
    Uint32 length = 0;
    // Closes `rw` whatever happens.
    if (!SDL_LoadWAV_RW(rw, 1, &audio, &buffer.data, &length)) {
        throw SoundError("bad WAV: " + sdlReason());
    }
    if (audio.channels != 1 && audio.channels != 2) {
        throw SoundError("WAV with " + std::to_string(audio.channels) +
                         " channels is not supported (mono or stereo only)");
    }
    if (audio.freq <= 0) throw SoundError("WAV sample rate is zero");

    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, audio.format, audio.channels, audio.freq,
                                        AUDIO_S16SYS, audio.channels, audio.freq);
    if (built < 0) throw SoundError("cannot convert WAV samples: " + sdlReason());
    std::vector<Uint8> work(static_cast<std::size_t>(length) *
                            static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    if (length > 0) std::memcpy(work.data(), buffer.data, length);
    std::size_t converted = length;
    if (built == 1 && length > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            throw SoundError("cannot convert WAV samples: " + sdlReason());
        }
        converted = static_cast<std::size_t>(cvt.len_cvt);
    }

    PcmData pcm;
    pcm.sampleRate = audio.freq;
    pcm.channels = audio.channels;
    // A last frame cut short is dropped.
    const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(audio.channels);
    const std::size_t frames = converted / frameBytes;
    pcm.samples.resize(frames * static_cast<std::size_t>(audio.channels));
    if (frames > 0) std::memcpy(pcm.samples.data(), work.data(), frames * frameBytes);
    return pcm;
}

}  // namespace reel
