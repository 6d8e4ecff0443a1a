#include "reel/sound/sdl/SdlSoundSystem.h"

#include "reel/sound/Limiter.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"
#include "reel/sound/SoundError.h"
#include "reel/sound/sdl/MixerBridge.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace reel {

namespace {

// Device request: CD rate, stereo, 1024-frame buffers (about 23 ms of latency).
constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceBufferFrames = 1024;
// Mixer channels at start, and the most ever allocated; past that a channel plays on
// the clock only (a children's game rarely has more than a dozen sounds at once).
constexpr int kInitialMixerChannels = 16;
constexpr int kMaxMixerChannels = 256;

using Pcm = std::vector<Uint8>;

}  // namespace

struct SdlSoundSystem::Impl {
    struct Slot {
        std::uint64_t owner = 0;  // channel id, 0 when free
        std::shared_ptr<const Pcm> pcm;
        // A view into the converted samples from the channel's start; the mixer does not
        // own it, so the same buffer serves every start position.
        Mix_Chunk view{};
    };
    struct Cached {
        std::weak_ptr<const Sound> sound;
        std::shared_ptr<const Pcm> pcm;
    };

    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    int frameBytes = 0;
    std::vector<std::unique_ptr<Slot>> slots;
    std::unordered_map<std::uint64_t, int> slotOf;
    std::unordered_map<const Sound*, Cached> cache;
    std::shared_ptr<MixerBridge::Handler> finished;
    // Runs on the audio thread, on the mixer's sum, after every channel is mixed in.
    std::unique_ptr<Limiter> limiter;
    std::vector<float> scratch;

    static void postMix(void* self, Uint8* stream, int len);

    std::shared_ptr<const Pcm> converted(const std::shared_ptr<const Sound>& sound);
    int freeSlot();
    void release(int index);
};

std::shared_ptr<const Pcm> SdlSoundSystem::Impl::converted(
    const std::shared_ptr<const Sound>& sound) {
    // Sounds that are gone leave their buffers behind; a new sound may reuse the address.
    std::erase_if(cache, [](const auto& entry) { return entry.second.sound.expired(); });
    if (auto it = cache.find(sound.get()); it != cache.end()) return it->second.pcm;

    auto pcm = std::make_shared<Pcm>();
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(sound->channels()), sound->sampleRate(),
                           format, static_cast<Uint8>(channels), rate);
    if (stream) {
        const auto& samples = sound->samples();
        const int bytes = static_cast<int>(samples.size() * sizeof(std::int16_t));
        if ((bytes == 0 || SDL_AudioStreamPut(stream, samples.data(), bytes) == 0) &&
            SDL_AudioStreamFlush(stream) == 0) {
            pcm->resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
            const int got = pcm->empty() ? 0
                                         : SDL_AudioStreamGet(stream, pcm->data(),
                                                              static_cast<int>(pcm->size()));
            pcm->resize(static_cast<std::size_t>(std::max(0, got)));
        }
        SDL_FreeAudioStream(stream);
    }
    // A conversion SDL refuses leaves an empty buffer: that sound plays on the clock only.
    pcm->resize(pcm->size() - pcm->size() % static_cast<std::size_t>(frameBytes));
    cache[sound.get()] = {sound, pcm};
    return pcm;
}

int SdlSoundSystem::Impl::freeSlot() {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // A mixer channel may still be winding down after a halt we have not heard of.
        if (slots[i]->owner == 0 && !Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    }
    const int have = static_cast<int>(slots.size());
    if (have >= kMaxMixerChannels) return -1;
    const int want = std::min(kMaxMixerChannels, have * 2);
    const int got = Mix_AllocateChannels(want);
    while (static_cast<int>(slots.size()) < got) slots.push_back(std::make_unique<Slot>());
    return got > have ? have : -1;
}

void SdlSoundSystem::Impl::postMix(void* self, Uint8* stream, int len) {
    auto* impl = static_cast<Impl*>(self);
    if (!impl->limiter || impl->channels != 2 || len <= 0) return;
    const auto bytes = static_cast<std::size_t>(len);
    if (impl->format == AUDIO_F32SYS) {
        impl->limiter->process(reinterpret_cast<float*>(stream), bytes / (2 * sizeof(float)));
        return;
    }
    if (impl->format != AUDIO_S16SYS) return;
    // A device that would not mix in float: the sum is limited all the same, from 16 bits
    // (the headroom keeps it from clipping inside the mixer).
    auto* s16 = reinterpret_cast<Sint16*>(stream);
    const std::size_t samples = bytes / sizeof(Sint16);
    if (impl->scratch.size() < samples) impl->scratch.resize(samples);
    for (std::size_t i = 0; i < samples; ++i) impl->scratch[i] = s16[i] / 32768.0f;
    impl->limiter->process(impl->scratch.data(), samples / 2);
    for (std::size_t i = 0; i < samples; ++i) {
        s16[i] = static_cast<Sint16>(std::lround(impl->scratch[i] * 32767.0f));
    }
}

void SdlSoundSystem::Impl::release(int index) {
    Slot& slot = *slots[static_cast<std::size_t>(index)];
    slotOf.erase(slot.owner);
    slot.owner = 0;
    slot.pcm.reset();
    slot.view = Mix_Chunk{};
}

SdlSoundSystem::SdlSoundSystem(Loop& loop) : SoundSystem(loop), impl_(std::make_unique<Impl>()) {
    Impl* impl = impl_.get();
    impl->finished = std::make_shared<MixerBridge::Handler>([impl](int index) {
        // The mixer ran out before the clock did (its device clock runs a little apart
        // from the game clock): free the mixer channel; the channel ends by the clock.
        if (index < 0 || index >= static_cast<int>(impl->slots.size())) return;
        if (impl->slots[static_cast<std::size_t>(index)]->owner != 0 && !Mix_Playing(index)) {
            impl->release(index);
        }
    });
    if (!MixerBridge::claim(loop, impl->finished)) {
        throw SoundError("the audio mixer is already in use by another sound system");
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::string why = SDL_GetError();
        MixerBridge::release();
        throw SoundError("cannot start SDL audio: " + why);
    }
    // Mixed in float, so the sum keeps what goes past full scale for the limiter to
    // bring back; SDL converts to whatever the device takes.
    if (Mix_OpenAudioDevice(kDeviceRate, AUDIO_F32SYS, kDeviceChannels, kDeviceBufferFrames,
                            nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0 &&
        Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kDeviceBufferFrames) != 0) {
        std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        MixerBridge::release();
        throw SoundError("cannot open the audio device: " + why);
    }
    int channels = 0;
    Mix_QuerySpec(&impl->rate, &impl->format, &channels);
    impl->channels = channels;
    impl->frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(impl->format) / 8);
    Mix_ChannelFinished(&MixerBridge::channelFinished);
    impl->scratch.resize(static_cast<std::size_t>(kDeviceBufferFrames) * 2);
    impl->limiter = std::make_unique<Limiter>(impl->rate);
    Mix_SetPostMix(&Impl::postMix, impl);
    const int got = Mix_AllocateChannels(kInitialMixerChannels);
    for (int i = 0; i < got; ++i) impl->slots.push_back(std::make_unique<Impl::Slot>());
}

SdlSoundSystem::~SdlSoundSystem() {
    detachAll();
    // Released first: halting below calls the finished callback, which must not post to
    // a loop that outlives us with handlers that point into us.
    MixerBridge::release();
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlSoundSystem::mixerChannels() const {
    return static_cast<int>(impl_->slots.size());
}

int SdlSoundSystem::mixerChannelsInUse() const {
    return static_cast<int>(impl_->slotOf.size());
}

int SdlSoundSystem::deviceRate() const {
    return impl_->rate;
}

int SdlSoundSystem::deviceChannels() const {
    return impl_->channels;
}

bool SdlSoundSystem::mixesInFloat() const {
    return impl_->format == AUDIO_F32SYS;
}

bool SdlSoundSystem::limits() const {
    return impl_->limiter && impl_->channels == 2 &&
           (impl_->format == AUDIO_F32SYS || impl_->format == AUDIO_S16SYS);
}

void SdlSoundSystem::outputStart(SoundChannel& channel) {
    auto pcm = impl_->converted(channel.sound());
    const double length = channel.sound()->lengthMs();
    std::size_t offset = 0;
    if (length > 0) {
        const auto frames = pcm->size() / static_cast<std::size_t>(impl_->frameBytes);
        const auto startFrame = static_cast<std::size_t>(
            std::floor(channel.startMs() / length * static_cast<double>(frames)));
        offset = std::min(frames, startFrame) * static_cast<std::size_t>(impl_->frameBytes);
    }
    if (offset >= pcm->size()) return;  // nothing to hear: the clock alone ends it

    const int index = impl_->freeSlot();
    if (index < 0) return;
    Impl::Slot& slot = *impl_->slots[static_cast<std::size_t>(index)];
    slot.owner = channel.id();
    slot.pcm = pcm;
    slot.view.allocated = 0;
    // SDL_mixer reads the chunk but declares it mutable.
    slot.view.abuf = const_cast<Uint8*>(pcm->data() + offset);
    slot.view.alen = static_cast<Uint32>(pcm->size() - offset);
    slot.view.volume = MIX_MAX_VOLUME;
    impl_->slotOf[channel.id()] = index;

    outputLevels(channel);
    // While paused, start muted and pause at once, so nothing leaks out before the pause.
    const bool startPaused = paused();
    if (startPaused) Mix_Volume(index, 0);
    // loops counts passes in all; the mixer counts repeats after the first.
    if (Mix_PlayChannel(index, &slot.view, channel.loops() - 1) < 0) {
        impl_->release(index);
        return;
    }
    if (startPaused) {
        Mix_Pause(index);
        outputLevels(channel);
    }
}

void SdlSoundSystem::outputStop(SoundChannel& channel, bool /*ended*/) {
    auto it = impl_->slotOf.find(channel.id());
    if (it == impl_->slotOf.end()) return;
    const int index = it->second;
    Mix_HaltChannel(index);
    impl_->release(index);
}

void SdlSoundSystem::outputLevels(SoundChannel& channel) {
    auto it = impl_->slotOf.find(channel.id());
    if (it == impl_->slotOf.end()) return;
    const int index = it->second;
    // At the mix's headroom: the limiter after the mix gives the level back.
    Mix_Volume(index, static_cast<int>(
                          std::lround(channel.effectiveVolume() * kMixHeadroom * MIX_MAX_VOLUME)));
    // Pan as a balance: the far side fades, the near side stays at full level.
    const double pan = channel.pan();
    const auto left = static_cast<Uint8>(std::lround(255.0 * std::min(1.0, 1.0 - pan)));
    const auto right = static_cast<Uint8>(std::lround(255.0 * std::min(1.0, 1.0 + pan)));
    Mix_SetPanning(index, left, right);
}

void SdlSoundSystem::outputPause(bool pausing) {
    if (pausing) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

}  // namespace reel
