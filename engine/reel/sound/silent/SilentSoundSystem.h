#pragma once

#include "reel/sound/MixCapture.h"
#include "reel/sound/SoundSystem.h"

#include <optional>
#include <string>
#include <vector>

namespace reel {

// Plays nothing aloud and keeps the exact state of every channel, for tests and headless
// runs: tests of the game read what plays, from where, how loud and until when.
class SilentSoundSystem final : public SoundSystem {
  public:
    // A snapshot of one playing channel.
    struct ChannelState {
        std::string sound;  // the sound's name
        std::shared_ptr<const Sound> soundRef;
        std::uint64_t channelId = 0;
        double startMs = 0;
        int loops = 1;
        double positionMs = 0;
        double volume = 1;
        double effectiveVolume = 1;
        double pan = 0;
        double startedAtMs = 0;
        double endsAtMs = 0;
    };
    // One call of play(), kept after the channel has ended.
    struct PlayRecord {
        std::string sound;
        std::uint64_t channelId = 0;
        double startMs = 0;
        int loops = 1;
        double volume = 1;
        double pan = 0;
        double atMs = 0;
    };

    explicit SilentSoundSystem(Loop& loop) : SoundSystem(loop) {}
    ~SilentSoundSystem() override { detachAll(); }

    std::string_view backendName() const override { return "silent"; }

    // Every playing channel, oldest first.
    std::vector<ChannelState> state() const;
    // The newest playing channel of the sound of that name, if any.
    std::optional<ChannelState> playingSound(std::string_view soundName) const;
    bool isPlaying(std::string_view soundName) const { return playingSound(soundName).has_value(); }

    // Every play() since construction or the last clearLog(), in order.
    const std::vector<PlayRecord>& playLog() const { return log_; }
    void clearLog() { log_.clear(); }
    // How many channels were stopped (not ended) since construction.
    std::size_t stoppedCount() const { return stopped_; }

    // From now on, works out the mix a sound card would hear (MixCapture), at `rate`.
    // Channels already playing join it from here.
    void startCapture(int rate = 44100);
    // The capture mixed up to the clock's now; null when none was started.
    const MixCapture* capture();

  protected:
    void outputStart(SoundChannel& channel) override;
    void outputStop(SoundChannel& channel, bool ended) override;
    void outputLevels(SoundChannel& channel) override;
    void outputPause(bool paused) override;

  private:
    std::vector<PlayRecord> log_;
    std::size_t stopped_ = 0;
    std::unique_ptr<MixCapture> capture_;
};

}  // namespace reel
