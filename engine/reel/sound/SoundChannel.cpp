/*
 * Works out a channel's progress from its system's clock instead of counting samples. Played time
 * is what was banked before the last resume plus the clock since then, and position and end time
 * follow from it. Changes to a playing channel are stored here first and then passed to the owner,
 * while an ended channel answers from frozen values.
 */
#include "reel/sound/SoundChannel.h"

#include "reel/sound/Sound.h"
#include "reel/sound/SoundLevels.h"
#include "reel/sound/SoundSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace reel {

SoundChannel::SoundChannel(Key, SoundSystem& owner, std::shared_ptr<const Sound> sound,
                           double startMs, int loops, double volume, double pan, std::uint64_t id)
    : owner_(&owner),
      sound_(std::move(sound)),
      loops_(std::max(1, loops)),
      volume_(clampLevel(volume, 0, 1, 1)),
      pan_(clampLevel(pan, -1, 1, 0)),
      id_(id) {
    const double length = sound_->lengthMs();
    // NaN is caught first because std::clamp would let it through, and every later time would
    // become NaN too.
    startMs_ = std::isnan(startMs) ? 0 : std::clamp(startMs, 0.0, length);
    passMs_ = length - startMs_;
}

SoundChannel::~SoundChannel() = default;

double SoundChannel::playedMs() const {
    if (!playing_) return frozenPlayed_;
    double played = banked_;
    if (owner_ && !owner_->paused()) played += owner_->nowMs() - resumedAt_;
    return std::clamp(played, 0.0, totalMs());
}

// A 1000 ms sound started at 200 has passes of 800 ms, so after 1000 ms played it stands at 200 +
// 200 = 400. The early return covers an empty pass, where fmod would give NaN, and the exact end,
// where it would jump back to the start.
double SoundChannel::positionMs() const {
    const double played = playedMs();
    if (passMs_ <= 0 || played >= totalMs()) return startMs_ + passMs_;
    return startMs_ + std::fmod(played, passMs_);
}

double SoundChannel::endsAtMs() const {
    if (!playing_) return endedAt_;
    if (!owner_ || owner_->paused()) return std::numeric_limits<double>::infinity();
    // Valid only while the clock runs: the last resume plus whatever was still unplayed at that
    // moment.
    return resumedAt_ + (totalMs() - banked_);
}

void SoundChannel::stop() {
    if (owner_ && playing_) owner_->stopChannel(*this);
}

void SoundChannel::setVolume(double volume) {
    volume_ = clampLevel(volume, 0, 1, volume_);
    if (owner_ && playing_) owner_->outputLevels(*this);
}

void SoundChannel::setPan(double pan) {
    pan_ = clampLevel(pan, -1, 1, pan_);
    if (owner_ && playing_) owner_->outputLevels(*this);
}

void SoundChannel::setRole(SoundRole role) {
    if (role == role_) return;
    role_ = role;
    if (owner_ && playing_) owner_->roleChanged(*this);
}

// Without an owner the global volume frozen at the end is used, and no ducking applies. With one,
// ducking touches music alone: 0.8 own, 0.5 global and a duck gain of 0.5 give 0.2.
double SoundChannel::effectiveVolume() const {
    if (!owner_) return volume_ * frozenGlobal_;
    const double duck = role_ == SoundRole::Music ? owner_->duckGain() : 1.0;
    return volume_ * owner_->globalVolume() * duck;
}

}  // namespace reel
