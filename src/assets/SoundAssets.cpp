/*
 * Makes sounds from art symbols on first request and shares them afterwards through one cache held
 * in a state slot. A getter replaces 0 with the current default, derives the symbol name and lets
 * lookup return the cached sound or make it. Resetting empties the cache and puts both defaults
 * back to 1.
 */
#include "assets/SoundAssets.h"

#include "reel/art/ArtRegistry.h"
#include "reel/sound/Sound.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

#include <map>

namespace kh {

namespace {

struct SoundCache {
    std::map<int, SoundAssets::SoundPtr> click;
    std::map<int, SoundAssets::SoundPtr> effect;
    SoundAssets::SoundPtr snapshot;
};

StateSlot<SoundCache> slot("SoundAssets", [](SoundCache&) { SoundAssets::reset(); });

SoundCache& cache() {
    return slot.get();
}

// Null for any failure: the controls then stay silent.
SoundAssets::SoundPtr makeSound(const std::string& symbol) {
    // Exceptions end here as null, so a caller has just one kind of failure to handle.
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

std::string memberName(const char* set, int number) {
    // A number the set does not hold gives its first sound.
    const int member = number >= 1 && number <= SoundAssets::SET_SIZE ? number : 1;
    return std::string(set) + std::to_string(member) + "_C";
}

// The map is keyed by the number asked for, not by the symbol: click 7 uses ClickSound1_C but is
// stored under 7, as a separate object from click 1.
SoundAssets::SoundPtr lookup(std::map<int, SoundAssets::SoundPtr>& sounds, int number,
                             const std::string& symbol) {
    auto it = sounds.find(number);
    if (it == sounds.end()) {
        SoundAssets::SoundPtr sound = makeSound(symbol);
        // A failure is not stored, so a later call tries again, for instance once the art has been
        // loaded.
        if (!sound) return nullptr;
        it = sounds.emplace(number, std::move(sound)).first;
    }
    return it->second;
}

}  // namespace

std::string SoundAssets::clickSymbol(int number) {
    return memberName("ClickSound", number);
}

std::string SoundAssets::effectSymbol(int number) {
    return memberName("EffectSound", number);
}

SoundAssets::SoundPtr SoundAssets::getClickSound(int number) {
    if (number == 0) number = DEFAULT_CLICK_SOUND;
    return lookup(cache().click, number, clickSymbol(number));
}

SoundAssets::SoundPtr SoundAssets::getEffectSound(int number) {
    if (number == 0) number = DEFAULT_EFFECT_SOUND;
    return lookup(cache().effect, number, effectSymbol(number));
}

SoundAssets::SoundPtr SoundAssets::snapshotSound() {
    SoundCache& c = cache();
    if (!c.snapshot) c.snapshot = makeSound(SNAPSHOT_SYMBOL);
    return c.snapshot;
}

void SoundAssets::reset() {
    // This drops only the cache's own references; a sound still held elsewhere lives on through
    // its shared pointer.
    cache() = SoundCache{};
    DEFAULT_CLICK_SOUND = 1;
    DEFAULT_EFFECT_SOUND = 1;
}

StatePart SoundAssets::makeState() {
    return slot.make();
}

}  // namespace kh
