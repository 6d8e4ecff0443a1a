/*
 * Keeps sounds under ids and plays them through the sound system. Each channel that playEffect
 * gets back is remembered, so that all can be stopped or counted together. Finished channels may
 * stay listed until the next successful lookup in playEffect, which is why the count asks each one
 * whether it still plays.
 */
#include "reel/sound/EffectManager.h"

#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"
#include "reel/sound/SoundSystem.h"

#include <algorithm>

namespace reel {

// A null sound removes the id, and a known id gets the new sound.
void EffectManager::registerEffect(std::string id, std::shared_ptr<const Sound> sound) {
    if (!sound) {
        if (auto it = effects_.find(id); it != effects_.end()) effects_.erase(it);
        return;
    }
    effects_.insert_or_assign(std::move(id), std::move(sound));
}

bool EffectManager::hasEffect(std::string_view id) const {
    return effects_.find(id) != effects_.end();
}

std::shared_ptr<const Sound> EffectManager::effect(std::string_view id) const {
    auto it = effects_.find(id);
    return it == effects_.end() ? nullptr : it->second;
}

std::shared_ptr<SoundChannel> EffectManager::playEffect(std::string_view id, double volume) {
    auto it = effects_.find(id);
    if (it == effects_.end()) return nullptr;
    // Finished channels are dropped here, so the list stays as short as what plays.
    std::erase_if(started_, [](const auto& c) { return !c->isPlaying(); });
    auto channel = system_.play(it->second, 0, 1, volume);
    if (channel) started_.push_back(channel);
    return channel;
}

void EffectManager::stopAllEffects() {
    // The loop runs over a local list, so a change to `started_` during a stop cannot disturb it.
    const auto started = std::move(started_);
    started_.clear();
    for (const auto& channel : started) channel->stop();
}

std::size_t EffectManager::playingEffects() const {
    return static_cast<std::size_t>(std::count_if(started_.begin(), started_.end(),
                                                  [](const auto& c) { return c->isPlaying(); }));
}

}  // namespace reel
