/*
 * Turns a level id and an effect into a sound id, and plays what is registered under it.
 * initMusics must come first: it stores the level id, builds each sound from the art registry's
 * bytes and registers it, and playEffect later rebuilds the same id to ask for it. When the
 * runtime's sound system changes, the manager is replaced, and this class registers nothing with
 * the new one until initMusics runs again.
 */
#include "levels/heart/Musics.h"

#include "kit/api/GameError.h"
#include "reel/art/ArtRegistry.h"
#include "reel/sound/EffectManager.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"
#include "runtime/Runtime.h"

namespace kh {

namespace {

// Made on first use and shared by instance() and reset(); a reference taken from instance()
// dangles after reset().
std::unique_ptr<Musics>& slot() {
    static std::unique_ptr<Musics> musics;
    return musics;
}

// Null for any failure: the effect is then silent.
std::shared_ptr<const reel::Sound> soundOf(const std::string& symbol) {
    try {
        const reel::ArtRegistry* art = Runtime::get().art;
        if (!art) return nullptr;
        const std::shared_ptr<const reel::Bytes> bytes = art->bytes(symbol);
        if (!bytes) return nullptr;
        return reel::Sound::tryFromBytes(*bytes, symbol);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

Musics::Musics() {
    throw GameError("Please use the static instance property.");
}

// Public so that std::make_unique can call it, yet closed to outside code, which cannot name the
// private Token.
Musics::Musics(Token) {}

Musics::~Musics() = default;

Musics& Musics::instance() {
    std::unique_ptr<Musics>& musics = slot();
    if (!musics) musics = std::make_unique<Musics>(Token{});
    return *musics;
}

void Musics::reset() {
    slot().reset();
}

const char* Musics::suffixOf(Effect effect) {
    switch (effect) {
        case Effect::READYGO:
            return "_sound_readygo";
        case Effect::AO:
            return "_sound_ao";
        case Effect::PANEL:
            return "_sound_panel";
        case Effect::YES:
            return "_sound_YES_fx";
        case Effect::OVER:
            return "_sound_over";
        case Effect::DOWN:
            return "_downbookl_fx";
    }
    return "";
}

std::string Musics::effectId(std::string_view levelID, Effect effect) {
    // For level "lv", Effect::YES gives "lv_sound_YES_fx".
    return std::string(levelID) + suffixOf(effect);
}

reel::EffectManager* Musics::manager() {
    // The sound system is the application's; a new one (a test's) gets a new manager.
    reel::SoundSystem* system = Runtime::get().sound;
    // Without a sound system the manager stays null, which callers take as silence.
    if (system != system_) {
        manager_.reset();
        system_ = system;
        if (system_) manager_ = std::make_unique<reel::EffectManager>(*system_);
    }
    return manager_.get();
}

void Musics::initMusics(const std::string& levelID) {
    levelID_ = levelID;
    reel::EffectManager* effects = manager();
    if (!effects) return;
    for (Effect effect : ALL_EFFECTS) {
        const std::string id = effectId(levelID, effect);
        // A null sound unregisters the id, so a silent effect never plays another level's.
        effects->registerEffect(id, soundOf(id));
    }
}

bool Musics::hasSound(Effect effect) const {
    // Reads manager_ directly, so asking neither creates nor replaces a manager; before initMusics
    // the empty level id makes the answer false.
    return manager_ && !levelID_.empty() && manager_->hasEffect(effectId(levelID_, effect));
}

std::shared_ptr<reel::SoundChannel> Musics::playEffect(Effect effect) {
    if (levelID_.empty()) return nullptr;
    reel::EffectManager* effects = manager();
    if (!effects) return nullptr;
    return effects->playEffect(effectId(levelID_, effect));
}

}  // namespace kh
