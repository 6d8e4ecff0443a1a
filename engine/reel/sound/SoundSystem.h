#pragma once

#include "reel/core/Scheduler.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace reel {

class Loop;
class Sound;
class SoundChannel;
enum class SoundRole;

// Plays sounds on channels, with one global output volume and a pause of everything.
// Time is the loop's game clock: a channel ends, and its "soundComplete" is delivered on
// the loop's thread, at the first tick at or after its end by that clock. Backends only
// render what this model decides, so the silent one and the audible one agree exactly.
// One instance per engine; it must not outlive its loop.
class SoundSystem {
  public:
    // Passes per play() that mean "keep looping"; any count works without overflow.
    static constexpr int kLoopForever = 2147483647;

    explicit SoundSystem(Loop& loop);
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;
    virtual ~SoundSystem();

    // Plays `sound` from `startMs` (clamped into the sound); every pass starts there.
    // `loops` is the number of passes in all (0 or 1: once). Volume is clamped to 0..1 and
    // pan to -1..1; a start, volume or pan that is not a number takes its default. A null
    // sound yields no channel. A start at or past the end gives a channel that completes at the
    // next tick.
    std::shared_ptr<SoundChannel> play(const std::shared_ptr<const Sound>& sound,
                                       double startMs = 0, int loops = 0, double volume = 1,
                                       double pan = 0);
    // Stops every channel; none of them sends "soundComplete".
    void stopAll();

    // Scales everything, channels started later included (0 mutes the game).
    void setGlobalVolume(double volume);
    double globalVolume() const { return globalVolume_; }

    // Everything stands still while paused; play() during a pause starts paused.
    void pause();
    void resume();
    bool paused() const { return paused_; }

    // Ducking: while a voice channel plays, every music channel is lowered by kDuckDb,
    // over kDuckAttackMs, and brought back over kDuckReleaseMs once no voice plays. The
    // level moves in steps on the game clock, so every backend hears the same.
    static constexpr double kDuckDb = -9.0;
    static constexpr double kDuckAttackMs = 120.0;
    static constexpr double kDuckReleaseMs = 450.0;
    static constexpr double kDuckStepMs = 20.0;
    // The music's gain now (1, or down to kDuckDb), and whether a voice holds it down.
    double duckGain() const;
    double duckDb() const { return duckDb_; }
    bool voicePlaying() const;

    // Playing channels, oldest first.
    const std::vector<std::shared_ptr<SoundChannel>>& channels() const { return playing_; }
    std::size_t playingCount() const { return playing_.size(); }

    Loop& loop() const { return loop_; }
    double nowMs() const;
    virtual std::string_view backendName() const = 0;

  protected:
    // Output hooks, called after the model has changed.
    virtual void outputStart(SoundChannel&) {}
    // The channel has ended (its last pass is over) or was stopped.
    virtual void outputStop(SoundChannel&, bool /*ended*/) {}
    // Its volume or pan, or the global volume, changed.
    virtual void outputLevels(SoundChannel&) {}
    virtual void outputPause(bool /*paused*/) {}

    // Ends every channel without calling the hooks or sending events; a backend calls it
    // first in its destructor, while its output still exists.
    void detachAll();

  private:
    friend class SoundChannel;

    void stopChannel(SoundChannel& channel);
    void roleChanged(SoundChannel& channel);
    // Moves the duck towards where it should be, one step now and the rest scheduled.
    void updateDuck();
    void duckStep();
    void complete(const std::shared_ptr<SoundChannel>& channel);
    void scheduleCompletion(SoundChannel& channel);
    void forget(SoundChannel& channel);

    Loop& loop_;
    std::vector<std::shared_ptr<SoundChannel>> playing_;
    double globalVolume_ = 1;
    bool paused_ = false;
    std::uint64_t nextId_ = 1;
    double duckDb_ = 0.0;
    double duckAt_ = 0.0;  // the clock at the duck's last step
    TaskId duckTask_ = 0;
};

}  // namespace reel
