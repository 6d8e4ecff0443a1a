/*
 * Holds the pushed loops and the one live channel together in a state slot. A push appends its
 * sound and starts it; a pop stops the channel, drops the top entry and starts the sound beneath
 * anew. Both go through start(), which replaces the current channel.
 */
#include "game/GameBackgroundSoundManager.h"

#include "reel/sound/SoundChannel.h"
#include "reel/sound/SoundSystem.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

#include <vector>

namespace kh {

namespace {

struct MusicStack {
    std::vector<GameBackgroundSoundManager::SoundPtr> sounds;
    GameBackgroundSoundManager::ChannelPtr current;
};

StateSlot<MusicStack> slot("GameBackgroundSoundManager");

MusicStack& music() {
    return slot.get();
}

}  // namespace

GameBackgroundSoundManager::ChannelPtr GameBackgroundSoundManager::getCurrentBackgroundSound() {
    return music().current;
}

std::size_t GameBackgroundSoundManager::stackSize() {
    return music().sounds.size();
}

void GameBackgroundSoundManager::reset() {
    music() = MusicStack{};
}

GameBackgroundSoundManager::ChannelPtr GameBackgroundSoundManager::pushSound(
    const SoundPtr& sound) {
    // The entry is pushed even when nothing can play, so the matching popSound() still finds it on
    // top.
    music().sounds.push_back(sound);
    return start(sound);
}

void GameBackgroundSoundManager::popSound(const SoundPtr& sound) {
    MusicStack& m = music();
    // After pushes of A then B, popping A changes nothing; popping B then starts A again.
    if (m.sounds.empty() || m.sounds.back() != sound) return;
    if (m.current) m.current->stop();
    m.current.reset();
    m.sounds.pop_back();
    if (!m.sounds.empty()) start(m.sounds.back());
}

GameBackgroundSoundManager::ChannelPtr GameBackgroundSoundManager::start(const SoundPtr& sound) {
    MusicStack& m = music();
    reel::SoundSystem* system = Runtime::get().sound;
    // Every sound of the game goes quiet, effects included, so the new loop starts alone.
    if (system) system->stopAll();
    if (m.current) m.current->stop();
    // Cleared first, so a null sound or an absent sound system yields null instead of the stopped
    // channel.
    m.current.reset();
    if (sound && system) m.current = system->play(sound, 0, LOOP_COUNT);
    // Music steps back while the doctor speaks.
    if (m.current) m.current->setRole(reel::SoundRole::Music);
    return m.current;
}

StatePart GameBackgroundSoundManager::makeState() {
    return slot.make();
}

}  // namespace kh
