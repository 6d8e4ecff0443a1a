#pragma once

#include "reel/core/EventDispatcher.h"
#include "reel/core/Scheduler.h"

#include <cstdint>
#include <memory>

namespace reel {

class Sound;
class SoundSystem;

// What a channel plays, for the mix: music is lowered under the doctor's voice.
enum class SoundRole { Effect, Music, Voice };

// One playing of a sound, from play() until it ends or is stopped. Its position is
// computed from the game clock, so it stands still while the sound system is paused and
// is exact in tests. "soundComplete" is sent when the last pass ends by the clock, never
// after stop(). The system keeps a channel alive while it plays, so dropping the handle
// does not silence it.
class SoundChannel final : public EventDispatcher {
    struct Key {
      private:
        Key() = default;
        friend class SoundSystem;
    };

  public:
    static constexpr const char* SOUND_COMPLETE = "soundComplete";

    SoundChannel(Key, SoundSystem& owner, std::shared_ptr<const Sound> sound, double startMs,
                 int loops, double volume, double pan, std::uint64_t id);
    ~SoundChannel() override;

    const std::shared_ptr<const Sound>& sound() const { return sound_; }
    // Unique within its sound system; backends key their own data by it.
    std::uint64_t id() const { return id_; }
    // Where every pass begins, in ms into the sound.
    double startMs() const { return startMs_; }
    // How many passes in all (at least 1).
    int loops() const { return loops_; }
    // One pass: from startMs() to the end of the sound.
    double passMs() const { return passMs_; }
    double totalMs() const { return passMs_ * static_cast<double>(loops_); }

    // Time played so far, pauses excluded; frozen once the channel has ended.
    double playedMs() const;
    // Ms into the sound, looping taken into account; the sound's length once it has
    // ended naturally, the stopping point after stop().
    double positionMs() const;
    // Game-clock times: when play() was called, and when the channel ends (or ended).
    // While the system is paused the end is not known and is infinite.
    double startedAtMs() const { return startedAt_; }
    double endsAtMs() const;

    bool isPlaying() const { return playing_; }
    void stop();

    // Own volume, 0..1; what is heard is volume() times the system's global volume.
    double volume() const { return volume_; }
    void setVolume(double volume);
    double effectiveVolume() const;
    // -1 (left) .. 1 (right).
    double pan() const { return pan_; }
    void setPan(double pan);

    // Effect unless told; a playing voice lowers every music channel (SoundSystem).
    SoundRole role() const { return role_; }
    void setRole(SoundRole role);

  private:
    friend class SoundSystem;

    SoundSystem* owner_;
    std::shared_ptr<const Sound> sound_;
    double startMs_;
    int loops_;
    double passMs_;
    double volume_;
    double pan_;
    std::uint64_t id_;
    double startedAt_ = 0;
    // Played time banked before the last resume, and the clock at that resume.
    double banked_ = 0;
    double resumedAt_ = 0;
    double endedAt_ = 0;
    double frozenPlayed_ = 0;
    // The global volume when the channel ended; the owner is forgotten then, since a
    // finished channel may outlive its system.
    double frozenGlobal_ = 1;
    bool playing_ = true;
    SoundRole role_ = SoundRole::Effect;
    TaskId completion_ = 0;
};

}  // namespace reel
