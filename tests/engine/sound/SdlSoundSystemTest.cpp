/*
 * Checks the SDL sound system against SDL's dummy audio driver, with time taken from a virtual
 * clock that the tests move by hand. A test plays a generated tone, advances the clock, then ticks
 * the loop, and that tick is where ends and mixer notices take effect. The mixer belongs to one
 * owner per process, so a system must be destroyed before the next one can open. The last test
 * drives MixerBridge directly and follows notices from another thread to the loop.
 */
#include "TestAudio.h"
#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"
#include "reel/sound/SoundError.h"
#include "reel/sound/SoundFactory.h"
#include "reel/sound/sdl/MixerBridge.h"
#include "reel/sound/sdl/SdlSoundSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace reel {
namespace {

// A tone as the game's sounds are stored: 16-bit stereo at 22050 Hz.
std::shared_ptr<const Sound> toneOfMs(int ms, const std::string& name) {
    // Whole frames, rounded down: 200 ms gives 22050 * 200 / 1000 = 4410 frames, which is 8820
    // interleaved samples.
    const auto frames = static_cast<std::size_t>(22050 * ms / 1000);
    std::vector<std::int16_t> samples(frames * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // i / 2 is the frame index, so left and right get the same value. The wave flips every 25
        // frames, a 50-frame period, which is a 441 Hz square wave at this rate.
        samples[i] = static_cast<std::int16_t>((i / 2) % 50 < 25 ? 4000 : -4000);
    }
    return Sound::fromPcm(22050, 2, std::move(samples), name);
}

// Sets an environment variable for one scope, then restores it.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because the setenv below may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // The pointer is kept, not the text, so the name must outlive this object; string literals do.
    const char* name_;
    // Empty means the variable was not set before, so the destructor removes it instead of leaving
    // it set to an empty string.
    std::optional<std::string> old_;
};

class SdlSoundTest : public ::testing::Test {
  protected:
    // The dummy driver mixes on its own thread without a sound card.
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    // Declared before the loop, which is built from it. Each test's sound system is a local, so it
    // is gone before the loop and the clock are destroyed.
    VirtualClock clock;
    Loop loop{clock};
};

TEST_F(SdlSoundTest, PlaysOnAMixerChannelAndCompletesByTheClock) {
    SdlSoundSystem sound{loop};
    EXPECT_EQ(sound.backendName(), "sdl");
    EXPECT_GT(sound.deviceRate(), 0);
    EXPECT_EQ(sound.deviceChannels(), 2);
    // The sum is kept in float and limited before it is heard.
    EXPECT_TRUE(sound.mixesInFloat());
    EXPECT_TRUE(sound.limits());

    // A 200 ms tone from 50 ms lasts 150 ms a pass, so two passes end at 300 ms. At 200 ms the
    // second pass is 50 ms in, at position 50 + 50 = 100, and the further 100 ms reaches the end.
    auto channel = sound.play(toneOfMs(200, "tone"), 50, 2, 0.5);
    int completions = 0;
    channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++completions; });
    EXPECT_EQ(sound.mixerChannelsInUse(), 1);
    clock.advance(200);
    loop.tick();
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_NEAR(channel->positionMs(), 100, 1e-6) << "second pass from the start position";
    clock.advance(100);
    loop.tick();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(sound.mixerChannelsInUse(), 0);
}

TEST_F(SdlSoundTest, StopFreesTheMixerChannelForTheNextSound) {
    SdlSoundSystem sound{loop};
    auto first = sound.play(toneOfMs(5000, "long"));
    first->stop();
    EXPECT_EQ(sound.mixerChannelsInUse(), 0);
    loop.tick();  // the halt's finished notice arrives and finds nothing to free
    auto second = sound.play(toneOfMs(5000, "long"));
    EXPECT_EQ(sound.mixerChannelsInUse(), 1);
    EXPECT_TRUE(second->isPlaying());
}

TEST_F(SdlSoundTest, AllocatesMoreMixerChannelsAsNeeded) {
    SdlSoundSystem sound{loop};
    auto tone = toneOfMs(3000, "tone");
    // The returned handles are dropped at once, yet the sounds must go on holding their mixer
    // channels for the counts below.
    for (int i = 0; i < 40; ++i) sound.play(tone);
    EXPECT_GE(sound.mixerChannels(), 40);
    EXPECT_EQ(sound.mixerChannelsInUse(), 40);
    sound.stopAll();
    EXPECT_EQ(sound.mixerChannelsInUse(), 0);
}

TEST_F(SdlSoundTest, LateFinishedNoticeForABusyChannelIsIgnored) {
    SdlSoundSystem sound{loop};
    // Looping forever rules out a natural end, so a lost channel here could come from the stray
    // notice alone. The first sound of a new system is expected on mixer channel 0.
    auto channel = sound.play(toneOfMs(5000, "long"), 0, SoundSystem::kLoopForever);
    // As if the mixer had reported channel 0 done just before it was reused.
    MixerBridge::channelFinished(0);
    loop.tick();
    EXPECT_EQ(sound.mixerChannelsInUse(), 1);
    EXPECT_TRUE(channel->isPlaying());
}

TEST_F(SdlSoundTest, PauseHoldsPositionAndKeepsTheMixerChannel) {
    SdlSoundSystem sound{loop};
    auto channel = sound.play(toneOfMs(1000, "tone"));
    clock.advance(300);
    sound.pause();
    // Started during the pause, it takes a mixer channel at once but makes no progress until the
    // resume.
    auto during = sound.play(toneOfMs(1000, "tone"));
    clock.advance(2000);
    loop.tick();
    EXPECT_NEAR(channel->positionMs(), 300, 1e-6);
    EXPECT_EQ(sound.mixerChannelsInUse(), 2);
    sound.resume();
    // The first sound has played 300 + 700 = 1000 ms and ends. The one started in the pause has
    // played 700 ms and still runs.
    clock.advance(700);
    loop.tick();
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_TRUE(during->isPlaying());
}

TEST_F(SdlSoundTest, NothingToHearStillCompletes) {
    SdlSoundSystem sound{loop};
    // Starting at 100 ms of a 100 ms tone leaves nothing to play, so no mixer channel is taken.
    // Completion waits for the next tick, which gives the caller time to add a listener after
    // play().
    auto channel = sound.play(toneOfMs(100, "tone"), 100);
    EXPECT_EQ(sound.mixerChannelsInUse(), 0);
    int completions = 0;
    channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++completions; });
    loop.tick();
    EXPECT_EQ(completions, 1);
}

TEST_F(SdlSoundTest, OneMixerPerProcess) {
    SdlSoundSystem first{loop};
    // The first system still holds the mixer, so a second one throws. Under Auto the factory turns
    // the same failure into the silent backend and passes the cause out through reason.
    EXPECT_THROW(SdlSoundSystem{loop}, SoundError);
    std::string reason;
    auto fallback = makeSoundSystem(loop, SoundBackend::Auto, &reason);
    EXPECT_EQ(fallback->backendName(), "silent");
    EXPECT_NE(reason.find("in use"), std::string::npos) << reason;
}

TEST_F(SdlSoundTest, FactoryPicksTheBackend) {
    // Each system is a temporary that dies within its own statement, which frees the mixer for the
    // next line. Held in a variable, the Auto system would make the Sdl request below fail.
    EXPECT_EQ(makeSoundSystem(loop, SoundBackend::Silent)->backendName(), "silent");
    EXPECT_EQ(makeSoundSystem(loop, SoundBackend::Auto)->backendName(), "sdl");
    EXPECT_EQ(makeSoundSystem(loop, SoundBackend::Sdl)->backendName(), "sdl");
}

TEST(SdlSoundNoDevice, AutoRunsSilentlyAndSdlSaysWhy) {
    ScopedEnv driver{"SDL_AUDIODRIVER", "no_such_driver"};
    VirtualClock clock;
    Loop loop{clock};
    EXPECT_THROW(makeSoundSystem(loop, SoundBackend::Sdl), SoundError);
    std::string reason;
    auto sound = makeSoundSystem(loop, SoundBackend::Auto, &reason);
    EXPECT_EQ(sound->backendName(), "silent");
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(MixerBridge::claimed()) << "a failed open leaves the mixer free";
}

TEST(MixerBridgeTest, DeliversAudioThreadNoticesOnTheLoop) {
    VirtualClock clock;
    Loop loop{clock};
    std::vector<int> heard;
    std::thread::id heardOn;
    auto handler = std::make_shared<MixerBridge::Handler>([&](int channel) {
        heard.push_back(channel);
        heardOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(MixerBridge::claim(loop, handler));
    EXPECT_FALSE(MixerBridge::claim(loop, handler));

    std::thread audio([] {
        MixerBridge::channelFinished(3);
        MixerBridge::channelFinished(5);
    });
    // Joining first makes both notices certain to be posted, so an empty list shows that they wait
    // for the tick and not that the thread was slow.
    audio.join();
    EXPECT_TRUE(heard.empty()) << "nothing runs on the audio thread";
    loop.tick();
    EXPECT_EQ(heard, (std::vector<int>{3, 5}));
    EXPECT_EQ(heardOn, std::this_thread::get_id());

    // A notice posted before the owner went away finds no handler.
    MixerBridge::channelFinished(7);
    // This drops the test's own reference to the handler. Notice 7 is already queued, and the tick
    // must find the handler gone, so the bridge may not keep it alive.
    handler.reset();
    loop.tick();
    EXPECT_EQ(heard.size(), 2u);

    MixerBridge::release();
    // With no owner the notice is discarded at once instead of being queued, so the loop's count
    // of posted tasks stays at 0.
    MixerBridge::channelFinished(9);
    EXPECT_EQ(loop.postedCount(), 0u);
}

}  // namespace
}  // namespace reel
