/*
 * Keeps the list of playing channels and ends each by a scheduler task, due when its remaining
 * play time runs out. The model changes first and the output hook follows, so a backend reads the
 * new state. Stopping and completing share forget(), while detachAll() ends channels without
 * hooks. Voices joining or leaving the list steer a chain of duck steps, with at most one pending.
 */
#include "reel/sound/SoundSystem.h"

#include "reel/core/Loop.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"
#include "reel/sound/SoundLevels.h"

#include <algorithm>
#include <cmath>

namespace reel {

SoundSystem::SoundSystem(Loop& loop) : loop_(loop) {}

SoundSystem::~SoundSystem() {
    detachAll();
}

double SoundSystem::duckGain() const {
    return std::pow(10.0, duckDb_ / 20.0);
}

bool SoundSystem::voicePlaying() const {
    return std::any_of(playing_.begin(), playing_.end(),
                       [](const auto& c) { return c->role() == SoundRole::Voice; });
}

void SoundSystem::roleChanged(SoundChannel& channel) {
    outputLevels(channel);
    updateDuck();
}

// Nothing moves here; the first step comes kDuckStepMs later or more. A pending step is left
// alone, since duckStep() works out the target afresh and turns round by itself.
void SoundSystem::updateDuck() {
    const double target = voicePlaying() ? kDuckDb : 0.0;
    if (duckTask_ != 0 || duckDb_ == target) return;
    // Without this the first step would count the whole idle stretch since the last one and jump.
    duckAt_ = nowMs();
    duckTask_ = loop_.scheduler().at(duckAt_ + kDuckStepMs, [this] { duckStep(); });
}

void SoundSystem::duckStep() {
    duckTask_ = 0;
    const double target = voicePlaying() ? kDuckDb : 0.0;
    if (duckDb_ == target) return;
    // Steps land on ticks, which need not fall every kDuckStepMs: each moves as far as
    // the time since the last one asks.
    const double now = nowMs();
    const double ms = target < duckDb_ ? kDuckAttackMs : kDuckReleaseMs;
    // 20 ms of attack moves 9 * 20 / 120 = 1.5 dB, 20 ms of release 0.4 dB. The clamping below
    // lands exactly on the target, so the equality test ends the chain.
    const double step = -kDuckDb * (now - duckAt_) / ms;
    duckAt_ = now;
    duckDb_ =
        target < duckDb_ ? std::max(target, duckDb_ - step) : std::min(target, duckDb_ + step);
    for (const auto& channel : playing_) {
        if (channel->role() == SoundRole::Music) outputLevels(*channel);
    }
    if (duckDb_ != target) {
        duckTask_ = loop_.scheduler().at(now + kDuckStepMs, [this] { duckStep(); });
    }
}

double SoundSystem::nowMs() const {
    return loop_.nowMs();
}

std::shared_ptr<SoundChannel> SoundSystem::play(const std::shared_ptr<const Sound>& sound,
                                                double startMs, int loops, double volume,
                                                double pan) {
    if (!sound) return nullptr;
    auto channel = std::make_shared<SoundChannel>(SoundChannel::Key{}, *this, sound, startMs, loops,
                                                  volume, pan, nextId_++);
    const double now = nowMs();
    channel->startedAt_ = now;
    channel->resumedAt_ = now;
    playing_.push_back(channel);
    if (!paused_) scheduleCompletion(*channel);
    outputStart(*channel);
    return channel;
}

void SoundSystem::stopAll() {
    // Stopping changes the list: walk a copy.
    const auto channels = playing_;
    for (const auto& channel : channels) channel->stop();
}

void SoundSystem::setGlobalVolume(double volume) {
    // Not a number keeps the current volume.
    globalVolume_ = clampLevel(volume, 0, 1, globalVolume_);
    for (const auto& channel : playing_) outputLevels(*channel);
}

void SoundSystem::pause() {
    if (paused_) return;
    const double now = nowMs();
    paused_ = true;
    for (const auto& channel : playing_) {
        // Without the early return above, a second pause would bank the same stretch twice.
        channel->banked_ += now - channel->resumedAt_;
        loop_.scheduler().cancel(channel->completion_);
        channel->completion_ = 0;
    }
    outputPause(true);
}

void SoundSystem::resume() {
    if (!paused_) return;
    const double now = nowMs();
    paused_ = false;
    for (const auto& channel : playing_) {
        channel->resumedAt_ = now;
        scheduleCompletion(*channel);
    }
    outputPause(false);
}

// With 1000 ms in all, 400 banked and a resume at 5000, the end is due at 5600.
void SoundSystem::scheduleCompletion(SoundChannel& channel) {
    // The end is kept as a double: a pass times 2147483647 passes stays exact far beyond
    // any run's length, where an integer of milliseconds would overflow.
    const double due = channel.resumedAt_ + (channel.totalMs() - channel.banked_);
    // Weak, so a pending end does not keep the channel alive. The plain this relies on detachAll()
    // cancelling what is still pending.
    std::weak_ptr<SoundChannel> weak =
        std::static_pointer_cast<SoundChannel>(channel.shared_from_this());
    channel.completion_ = loop_.scheduler().at(due, [this, weak] {
        if (auto ch = weak.lock()) {
            ch->completion_ = 0;
            complete(ch);
        }
    });
}

// The caller must hold its own reference: the erase may drop the last other one, and the channel
// is still read after it. The duck comes last so that voicePlaying() no longer counts this
// channel.
void SoundSystem::forget(SoundChannel& channel) {
    channel.playing_ = false;
    channel.frozenGlobal_ = globalVolume_;
    if (channel.completion_ != 0) loop_.scheduler().cancel(channel.completion_);
    channel.completion_ = 0;
    std::erase_if(playing_, [&](const auto& c) { return c.get() == &channel; });
    if (channel.role() == SoundRole::Voice) updateDuck();
}

void SoundSystem::stopChannel(SoundChannel& channel) {
    if (!channel.playing_) return;
    // Keeps the channel alive until the hooks are done; the list may hold the last owner.
    auto keep = std::static_pointer_cast<SoundChannel>(channel.shared_from_this());
    channel.frozenPlayed_ = channel.playedMs();
    channel.endedAt_ = nowMs();
    forget(channel);
    outputStop(channel, false);
    channel.owner_ = nullptr;
}

void SoundSystem::complete(const std::shared_ptr<SoundChannel>& channel) {
    if (!channel->playing_) return;
    channel->frozenPlayed_ = channel->totalMs();
    // Not the current clock, because the tick that runs this may come after the due time.
    channel->endedAt_ = channel->endsAtMs();
    forget(*channel);
    outputStop(*channel, true);
    channel->owner_ = nullptr;
    // Sent last, so a listener that starts or stops sounds finds this channel already off the
    // list.
    channel->dispatchEvent(SoundChannel::SOUND_COMPLETE);
}

void SoundSystem::detachAll() {
    if (duckTask_ != 0) loop_.scheduler().cancel(duckTask_);
    duckTask_ = 0;
    // Leaves nothing for a second call, so a backend's destructor and the base one can both run
    // this.
    const auto channels = std::move(playing_);
    playing_.clear();
    for (const auto& channel : channels) {
        channel->frozenPlayed_ = channel->playedMs();
        channel->endedAt_ = nowMs();
        channel->playing_ = false;
        channel->frozenGlobal_ = globalVolume_;
        if (channel->completion_ != 0) loop_.scheduler().cancel(channel->completion_);
        channel->completion_ = 0;
        channel->owner_ = nullptr;
    }
}

}  // namespace reel
