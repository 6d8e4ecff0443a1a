/*
 * Records sound instead of playing it. The state queries copy from the live channel list, while
 * the output hooks append to a play log, count early stops and pass each change on to an optional
 * mix capture. The hooks give the capture times from the game clock, and it is mixed up to the
 * present when it is read.
 */
#include "reel/sound/silent/SilentSoundSystem.h"

#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"

namespace reel {

namespace {

SilentSoundSystem::ChannelState snapshot(const SoundChannel& c) {
    SilentSoundSystem::ChannelState s;
    s.sound = c.sound()->name();
    s.soundRef = c.sound();
    s.channelId = c.id();
    s.startMs = c.startMs();
    s.loops = c.loops();
    s.positionMs = c.positionMs();
    s.volume = c.volume();
    s.effectiveVolume = c.effectiveVolume();
    s.pan = c.pan();
    s.startedAtMs = c.startedAtMs();
    s.endsAtMs = c.endsAtMs();
    return s;
}

}  // namespace

std::vector<SilentSoundSystem::ChannelState> SilentSoundSystem::state() const {
    std::vector<ChannelState> out;
    out.reserve(channels().size());
    for (const auto& c : channels()) out.push_back(snapshot(*c));
    return out;
}

std::optional<SilentSoundSystem::ChannelState> SilentSoundSystem::playingSound(
    std::string_view soundName) const {
    const auto& all = channels();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        // Channels are kept oldest first, so the walk from the back meets the newest match first.
        if ((*it)->sound()->name() == soundName) return snapshot(**it);
    }
    return std::nullopt;
}

void SilentSoundSystem::outputStart(SoundChannel& c) {
    log_.push_back(
        {c.sound()->name(), c.id(), c.startMs(), c.loops(), c.volume(), c.pan(), c.startedAtMs()});
    if (capture_) capture_->start(c, nowMs());
}

void SilentSoundSystem::outputStop(SoundChannel& c, bool ended) {
    if (!ended) ++stopped_;
    // A channel that ended ran to its end by the clock, which is now or just before.
    if (capture_) capture_->stop(c, ended ? c.endsAtMs() : nowMs());
}

void SilentSoundSystem::outputLevels(SoundChannel& c) {
    if (capture_) capture_->levels(c, nowMs());
}

void SilentSoundSystem::outputPause(bool paused) {
    if (capture_) capture_->pause(paused, nowMs());
}

void SilentSoundSystem::startCapture(int rate) {
    // A second call replaces the running capture, which leaves pointers from an earlier capture()
    // dangling.
    capture_ = std::make_unique<MixCapture>(rate, nowMs());
    // The capture learns of channels through outputStart, which these have already passed.
    for (const auto& c : channels()) capture_->start(*c, nowMs());
}

const MixCapture* SilentSoundSystem::capture() {
    if (capture_) capture_->advanceTo(nowMs());
    return capture_.get();
}

}  // namespace reel
