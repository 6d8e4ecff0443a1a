#pragma once

#include "reel/art/ArtContext.h"
#include "reel/core/Scheduler.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace reel {

class ArtLibrary;
class Loop;
class MovieClip;
class Sound;
class SoundChannel;
class SoundSystem;
class Timer;

// Everything that runs on behalf of one movie: its delays and timers, its sound
// channels and the clips built from its art. Code of the movie routes its timers and
// sounds through here so that stopAll() (on unload) silences and halts all of it. After
// stopAll() the scope starts nothing new.
class MovieScope final : public ArtSoundSink {
  public:
    MovieScope(Loop& loop, SoundSystem* sound);
    ~MovieScope() override;
    MovieScope(const MovieScope&) = delete;
    MovieScope& operator=(const MovieScope&) = delete;

    // A one-shot delay in ms; 0 once stopped.
    TaskId after(double delayMs, std::function<void()> task);
    bool cancel(TaskId id);
    std::size_t pendingDelays() const;
    // A timer on the loop's scheduler that stopAll() stops (untracked once stopped).
    std::shared_ptr<Timer> createTimer(double delayMs, int repeatCount = 0);

    // Plays through the sound system (nothing without one, or once stopped).
    std::shared_ptr<SoundChannel> play(const std::shared_ptr<const Sound>& sound,
                                       double startMs = 0, int loops = 0, double volume = 1);
    // Plays a sound symbol of the movie's art (decoded once, then shared).
    std::shared_ptr<SoundChannel> playSymbol(const std::string& symbol, double startMs = 0,
                                             int loops = 0, double volume = 1);
    // A channel started elsewhere that belongs to the movie.
    void adopt(const std::shared_ptr<SoundChannel>& channel);
    std::size_t playingCount() const;

    // Clips are tracked weakly: stopAll() stops those still alive.
    void trackClip(MovieClip& clip);

    void setArt(std::shared_ptr<const ArtLibrary> art) { art_ = std::move(art); }

    void stopAll();
    bool stopped() const { return stopped_; }

    // Frame actions of the movie's art play their sounds here.
    void playSound(const std::string& symbol, const std::shared_ptr<const Bytes>& data) override;

  private:
    std::shared_ptr<const Sound> decoded(const std::string& symbol,
                                         const std::shared_ptr<const Bytes>& data);
    void prune();

    Loop& loop_;
    SoundSystem* sound_;
    std::shared_ptr<const ArtLibrary> art_;
    // Cleared on destruction so delays that outlive the scope do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<TaskId> delays_;
    std::vector<std::weak_ptr<Timer>> timers_;
    std::vector<std::weak_ptr<SoundChannel>> channels_;
    std::vector<std::weak_ptr<MovieClip>> clips_;
    std::map<std::string, std::shared_ptr<const Sound>, std::less<>> sounds_;
    bool stopped_ = false;
};

}  // namespace reel
