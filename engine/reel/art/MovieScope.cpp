/*
 * Keeps a list of everything started for one movie, so that stopAll() can end it in one pass.
 * Delays are kept by id, while timers, channels and clips are held weakly and stay the property of
 * whoever uses them. Dead entries are swept out by prune() as new ones are added. After stopAll()
 * the stopped_ flag makes the starting methods refuse or, for timers, hand out objects the scope
 * does not track.
 */
#include "reel/art/MovieScope.h"

#include "reel/art/ArtLibrary.h"
#include "reel/core/Loop.h"
#include "reel/core/Timer.h"
#include "reel/display/MovieClip.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"
#include "reel/sound/SoundSystem.h"

#include <algorithm>

namespace reel {

MovieScope::MovieScope(Loop& loop, SoundSystem* sound) : loop_(loop), sound_(sound) {}

MovieScope::~MovieScope() {
    stopAll();
    *alive_ = false;
}

TaskId MovieScope::after(double delayMs, std::function<void()> task) {
    if (stopped_ || !task) return 0;
    // The task needs its own id to take itself off delays_, but the id is known only once the
    // scheduler returns it. Both sides therefore share a cell that is filled in afterwards.
    auto id = std::make_shared<TaskId>(0);
    std::weak_ptr<bool> alive = alive_;
    *id = loop_.scheduler().after(delayMs, [this, alive, id, task = std::move(task)] {
        if (alive.expired()) return;
        // Removed before the task runs, so inside it pendingDelays() no longer counts this delay
        // and cancel() on its id returns false.
        std::erase(delays_, *id);
        task();
    });
    delays_.push_back(*id);
    return *id;
}

bool MovieScope::cancel(TaskId id) {
    // The scheduler is shared by the whole loop, so ids this scope did not hand out are refused.
    if (std::find(delays_.begin(), delays_.end(), id) == delays_.end()) return false;
    std::erase(delays_, id);
    return loop_.scheduler().cancel(id);
}

std::size_t MovieScope::pendingDelays() const {
    return delays_.size();
}

std::shared_ptr<Timer> MovieScope::createTimer(double delayMs, int repeatCount) {
    auto timer = std::make_shared<Timer>(loop_.scheduler(), delayMs, repeatCount);
    // Once stopped the caller still gets its object, but it is the caller's own.
    if (stopped_) return timer;
    prune();
    timers_.push_back(timer);
    return timer;
}

std::shared_ptr<SoundChannel> MovieScope::play(const std::shared_ptr<const Sound>& sound,
                                               double startMs, int loops, double volume) {
    if (stopped_ || !sound_ || !sound) return nullptr;
    auto channel = sound_->play(sound, startMs, loops, volume);
    adopt(channel);
    return channel;
}

std::shared_ptr<const Sound> MovieScope::decoded(const std::string& symbol,
                                                 const std::shared_ptr<const Bytes>& data) {
    if (auto it = sounds_.find(symbol); it != sounds_.end()) return it->second;
    if (!data) return nullptr;
    // A sound that does not decode stays silent rather than stopping the movie.
    auto sound = Sound::tryFromBytes(*data, symbol);
    // Stored even when it is null, so a sound that does not decode is tried once and not at every
    // play. Missing data is not stored and may still come later.
    sounds_[symbol] = sound;
    return sound;
}

std::shared_ptr<SoundChannel> MovieScope::playSymbol(const std::string& symbol, double startMs,
                                                     int loops, double volume) {
    if (stopped_ || !art_) return nullptr;
    auto found = art_->find(symbol);
    if (!found || found.symbol->kind != SymbolKind::Sound) return nullptr;
    return play(decoded(symbol, found.symbol->bytes), startMs, loops, volume);
}

void MovieScope::playSound(const std::string& symbol, const std::shared_ptr<const Bytes>& data) {
    if (stopped_) return;
    play(decoded(symbol, data));
}

void MovieScope::adopt(const std::shared_ptr<SoundChannel>& channel) {
    if (!channel) return;
    // A channel handed over after the unload is silenced at once, as nothing would stop it later.
    if (stopped_) {
        channel->stop();
        return;
    }
    prune();
    channels_.push_back(channel);
}

std::size_t MovieScope::playingCount() const {
    return static_cast<std::size_t>(
        std::count_if(channels_.begin(), channels_.end(), [](const auto& c) {
            auto ch = c.lock();
            return ch && ch->isPlaying();
        }));
}

void MovieScope::trackClip(MovieClip& clip) {
    auto handle = std::dynamic_pointer_cast<MovieClip>(clip.sharedHandle());
    if (!handle) return;
    // prune() walks all three lists, so a growing clip list triggers it only at multiples of 64
    // above 64: at 128, 192 and so on.
    if (clips_.size() > 64 && clips_.size() % 64 == 0) prune();
    clips_.push_back(handle);
}

void MovieScope::prune() {
    std::erase_if(timers_, [](const auto& t) { return t.expired(); });
    std::erase_if(channels_, [](const auto& c) {
        // A finished channel is dropped even if somebody still holds it.
        auto ch = c.lock();
        return !ch || !ch->isPlaying();
    });
    std::erase_if(clips_, [](const auto& c) { return c.expired(); });
}

void MovieScope::stopAll() {
    // Set first, so that code run by the stops below cannot add delays, timers or channels to the
    // lists being walked.
    stopped_ = true;
    for (TaskId id : delays_) loop_.scheduler().cancel(id);
    delays_.clear();
    for (auto& t : timers_)
        if (auto timer = t.lock()) timer->reset();
    timers_.clear();
    for (auto& c : channels_)
        if (auto channel = c.lock()) channel->stop();
    channels_.clear();
    for (auto& c : clips_)
        if (auto clip = c.lock()) clip->stop();
    clips_.clear();
    sounds_.clear();
    art_.reset();
}

}  // namespace reel
