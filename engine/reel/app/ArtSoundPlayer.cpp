/*
 * Plays sounds by symbol name, decoding each at its first request and keeping the result, even a
 * failed one, in cache_.
 */
#include "reel/app/ArtSoundPlayer.h"

#include "reel/sound/Sound.h"
#include "reel/sound/SoundSystem.h"

namespace reel {

ArtSoundPlayer::ArtSoundPlayer(SoundSystem& sound, Log log) : sound_(sound), log_(std::move(log)) {}

ArtSoundPlayer::~ArtSoundPlayer() = default;

void ArtSoundPlayer::playSound(const std::string& symbol,
                               const std::shared_ptr<const Bytes>& data) {
    // Only the symbol is compared: data passed with a later call for the same symbol is not looked
    // at.
    auto it = cache_.find(symbol);
    if (it == cache_.end()) {
        std::string reason;
        std::shared_ptr<const Sound> decoded;
        if (data) decoded = Sound::tryFromBytes(*data, symbol, &reason);
        if (!decoded && log_) log_("sound " + symbol + " cannot play: " + reason);
        it = cache_.emplace(symbol, std::move(decoded)).first;
    }
    if (it->second) sound_.play(it->second);
}

}  // namespace reel
