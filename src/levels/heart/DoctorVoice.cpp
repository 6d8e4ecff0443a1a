#include "levels/heart/DoctorVoice.h"

#include "game/PlayAids.h"
#include "reel/art/ArtLibrary.h"
#include "reel/art/ArtRegistry.h"
#include "reel/core/Event.h"
#include "reel/display/MovieClip.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"
#include "reel/sound/SoundSystem.h"
#include "runtime/Runtime.h"

#include <utility>

namespace kh {

DoctorVoice::~DoctorVoice() {
    stop();
}

std::string DoctorVoice::speechOf(const reel::MovieClip& speeches) {
    for (int i = 0; i < speeches.numChildren(); ++i) {
        const reel::DisplayObject* child = speeches.getChildAt(i);
        if (child && !child->name().empty()) return child->name();
    }
    return {};
}

std::shared_ptr<const reel::Sound> DoctorVoice::soundOf(const std::string& speech) {
    if (auto it = sounds_.find(speech); it != sounds_.end()) return it->second;
    std::shared_ptr<const reel::Sound> sound;
    const std::string symbol = SYMBOL_PREFIX + speech;
    const reel::ArtRegistry* art = Runtime::get().art;
    // A voice the art lacks or cannot decode leaves the doctor silent, as before; a
    // level's voice that does not decode gives way to the shared one.
    auto decode = [&](auto&& library) -> std::shared_ptr<const reel::Sound> {
        try {
            if (library && library->has(symbol))
                if (auto bytes = library->bytes(symbol))
                    return reel::Sound::tryFromBytes(*bytes, symbol);
        } catch (...) {
        }
        return nullptr;
    };
    // The level's own voice first: the registry would give the first library loaded that
    // has one, the shared interface sounds or an earlier level.
    if (art && !library_.empty()) sound = decode(art->library(library_));
    if (!sound) sound = decode(art);
    sounds_.emplace(speech, sound);
    return sound;
}

bool DoctorVoice::speak(const std::string& speech, std::function<void()> finished) {
    stop();
    if (!PlayAids::settings().doctorVoice || speech.empty()) return false;
    reel::SoundSystem* system = Runtime::get().sound;
    if (!system) return false;
    std::shared_ptr<const reel::Sound> sound = soundOf(speech);
    if (!sound) return false;
    speech_ = speech;
    channel_ = system->play(sound);
    if (!channel_) return false;
    channel_->setRole(reel::SoundRole::Voice);
    finished_ = std::move(finished);
    channel_->addEventListener(reel::SoundChannel::SOUND_COMPLETE, [this](reel::Event&) {
        channel_.reset();
        rest();
        // Taken first: the callback may speak again.
        if (auto done = std::exchange(finished_, nullptr)) done();
    });
    if (mouth_) mouth_->gotoAndPlay(MOUTH_TALK_FRAME);
    return true;
}

void DoctorVoice::stop() {
    // A stopped channel sends no completion: its listener never runs after this.
    if (channel_) channel_->stop();
    channel_.reset();
    finished_ = nullptr;
    rest();
}

void DoctorVoice::setLibrary(std::string library) {
    if (library == library_) return;
    library_ = std::move(library);
    sounds_.clear();
}

void DoctorVoice::setMouth(std::shared_ptr<reel::MovieClip> mouth) {
    rest();
    mouth_ = std::move(mouth);
    rest();
}

void DoctorVoice::rest() {
    if (mouth_ && mouth_->currentFrame() != MOUTH_REST_FRAME) mouth_->gotoAndStop(MOUTH_REST_FRAME);
}

bool DoctorVoice::isSpeaking() const {
    return channel_ && channel_->isPlaying();
}

}  // namespace kh
