// WAV files are read by SDL (SDL_LoadWAV_RW), which knows the format's many encodings;
// this turns what it gives into the engine's 16-bit samples.
#include "reel/sound/PcmDecoders.h"
#include "reel/sound/SoundError.h"

#include <SDL.h>

#include <climits>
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

}  // namespace

PcmData decodeWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw SoundError("WAV file is too large");
    SDL_ClearError();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) throw SoundError("cannot read WAV: " + sdlReason());
    SDL_AudioSpec spec{};
    WavBuffer buffer;
    Uint32 length = 0;
    // Closes `rw` whatever happens.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer.data, &length)) {
        throw SoundError("bad WAV: " + sdlReason());
    }
    if (spec.channels != 1 && spec.channels != 2) {
        throw SoundError("WAV with " + std::to_string(spec.channels) +
                         " channels is not supported (mono or stereo only)");
    }
    if (spec.freq <= 0) throw SoundError("WAV sample rate is zero");

    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                        spec.channels, spec.freq);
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
    pcm.sampleRate = spec.freq;
    pcm.channels = spec.channels;
    // A last frame cut short is dropped.
    const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(spec.channels);
    const std::size_t frames = converted / frameBytes;
    pcm.samples.resize(frames * static_cast<std::size_t>(spec.channels));
    if (frames > 0) std::memcpy(pcm.samples.data(), work.data(), frames * frameBytes);
    return pcm;
}

}  // namespace reel
