/*
 * Checks the playback rules of the silent sound system, which produces no audio and works out
 * positions and ends from a virtual clock. Tests start sounds, move the clock, and tick the loop,
 * which is when ended channels stop and fire their completion event. The fixture shares one clock,
 * loop and system among its helpers, with a 1000 ms and a 100 ms sound. Further tests cover
 * volume, pausing, the inspection calls, and channels that outlive their system.
 */
#include "TestAudio.h"
#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"
#include "reel/sound/silent/SilentSoundSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace reel {
namespace {

using test::kTickMs;

class SilentSoundTest : public ::testing::Test {
  protected:
    void run(double ms) { test::runTicks(clock, loop, ms); }
    // Counts "soundComplete" on a channel.
    std::shared_ptr<int> countCompletions(SoundChannel& channel) {
        // The listener holds its own reference to the counter, so the counter stays valid for as
        // long as the channel keeps the listener. Completions fired before this call are not
        // counted.
        auto count = std::make_shared<int>(0);
        channel.addEventListener(SoundChannel::SOUND_COMPLETE, [count](Event&) { ++*count; });
        return count;
    }

    // The order matters: the loop is built from the clock and the system from the loop, and
    // destruction runs the other way round, so the system goes before the loop it uses.
    VirtualClock clock;
    Loop loop{clock};
    SilentSoundSystem sound{loop};
    std::shared_ptr<const Sound> music = test::soundOfMs(1000, "music");
    std::shared_ptr<const Sound> click = test::soundOfMs(100, "click");
};

struct PositionCase {
    const char* label;
    double startMs;
    int loops;
    double elapsedMs;
    // Checked both before and after the tick, so for a sound that has ended it is also the
    // position at which the channel comes to rest.
    double expectedPosition;
    bool playing;
};

class ChannelPositionTest : public SilentSoundTest,
                            public ::testing::WithParamInterface<PositionCase> {};

// A pass lasts 1000 - startMs. From 600 with two loops that is 400 ms a pass, so at 500 ms the
// second pass is 100 ms in, at position 700, and at 800 ms both are done. A start of 5000 is cut
// to the length of 1000, which leaves nothing to play, so four loops still end on the first tick.
TEST_P(ChannelPositionTest, FollowsTheClockThroughLoops) {
    const PositionCase& c = GetParam();
    auto channel = sound.play(music, c.startMs, c.loops);
    clock.advance(c.elapsedMs);
    // Read before any tick, so the position must come from the clock and not from work done in the
    // loop. The playing flag is read after the tick, which is what ends a sound.
    EXPECT_NEAR(channel->positionMs(), c.expectedPosition, 1e-6);
    loop.tick();
    EXPECT_EQ(channel->isPlaying(), c.playing);
    EXPECT_NEAR(channel->positionMs(), c.expectedPosition, 1e-6);
}

// The sound is 1000 ms long; every pass starts at the start position.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelPositionTest,
    ::testing::Values(PositionCase{"FromStart", 0, 1, 250, 250, true},
                      PositionCase{"FromOffset", 400, 1, 250, 650, true},
                      PositionCase{"OnceEndsAtLength", 0, 1, 1000, 1000, false},
                      PositionCase{"ZeroLoopsMeansOnce", 0, 0, 1500, 1000, false},
                      PositionCase{"SecondPass", 0, 3, 1250, 250, true},
                      PositionCase{"LastPass", 0, 3, 2999, 999, true},
                      PositionCase{"AllPassesDone", 0, 3, 3500, 1000, false},
                      PositionCase{"OffsetLoopsReplayTheTail", 600, 2, 500, 700, true},
                      PositionCase{"OffsetLoopsEnd", 600, 2, 800, 1000, false},
                      PositionCase{"NegativeStartIsZero", -50, 1, 10, 10, true},
                      PositionCase{"StartPastEndEndsAtOnce", 5000, 4, 0, 1000, false}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(SilentSoundTest, CompletesAtTheFirstTickAtOrAfterTheEnd) {
    auto channel = sound.play(click);
    auto done = countCompletions(*channel);
    EXPECT_DOUBLE_EQ(channel->endsAtMs(), 100);
    run(6 * kTickMs);  // 100 ms: the end itself is a tick here
    EXPECT_EQ(*done, 1);
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_EQ(sound.playingCount(), 0u);

    auto late = sound.play(click);  // ends at 200, between the ticks at 200 - 0 and 216.7
    clock.advance(99);
    loop.tick();
    // Had the tick at 199 ms ended the sound too early, this listener would have missed the event
    // and the count after the tick at 200 would stay 0.
    auto lateDone = countCompletions(*late);
    EXPECT_EQ(*lateDone, 0);
    clock.advance(1);
    loop.tick();
    EXPECT_EQ(*lateDone, 1);
    run(1000);
    EXPECT_EQ(*lateDone, 1) << "completes once";
}

TEST_F(SilentSoundTest, StopEndsWithoutCompletionAndFreezesPosition) {
    auto a = sound.play(music, 0, 5);
    auto b = sound.play(click);
    auto aDone = countCompletions(*a);
    auto bDone = countCompletions(*b);
    // 1300 ms into five passes of 1000 ms puts the music at 300 in its second pass, while the 100
    // ms click has already completed.
    run(1300);
    a->stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_NEAR(a->positionMs(), 300, 1e-6);
    // Stopping moves the end from 5000, where five passes would finish, to the moment of the stop.
    EXPECT_NEAR(a->endsAtMs(), 1300, 1e-6);
    run(500);
    EXPECT_NEAR(a->positionMs(), 300, 1e-6);
    a->stop();  // a second stop is harmless
    EXPECT_EQ(*aDone, 0);
    EXPECT_EQ(*bDone, 1);
    // Stopping the same channel twice counts once, and the click, which ran to its end, is not
    // counted as stopped.
    EXPECT_EQ(sound.stoppedCount(), 1u);

    auto c = sound.play(music, 0, 2);
    auto d = sound.play(music, 0, 2);
    auto cDone = countCompletions(*c);
    sound.stopAll();
    EXPECT_EQ(sound.playingCount(), 0u);
    EXPECT_FALSE(d->isPlaying());
    run(5000);
    EXPECT_EQ(*cDone, 0);
}

TEST_F(SilentSoundTest, DroppedHandleKeepsPlayingUntilTheEnd) {
    // The returned handle is discarded, so the system itself has to keep the channel alive until
    // it ends.
    sound.play(click);
    EXPECT_TRUE(sound.isPlaying("click"));
    run(50);
    EXPECT_TRUE(sound.isPlaying("click"));
    run(60);
    EXPECT_FALSE(sound.isPlaying("click"));
}

TEST_F(SilentSoundTest, VolumesAreClampedAndScaledByTheGlobalVolume) {
    auto channel = sound.play(music, 0, 1, 0.5);
    EXPECT_DOUBLE_EQ(channel->effectiveVolume(), 0.5);
    // The channel's own volume is kept apart from the global one, and the effective volume is
    // their product. Muting therefore loses nothing: 0.8 * 0 is 0, and back at 1 the channel has
    // its 0.8 again.
    sound.setGlobalVolume(0);  // the mute switch
    EXPECT_DOUBLE_EQ(channel->volume(), 0.5);
    EXPECT_DOUBLE_EQ(channel->effectiveVolume(), 0);
    auto later = sound.play(click, 0, 1, 0.8);
    EXPECT_DOUBLE_EQ(later->effectiveVolume(), 0) << "channels started later are muted too";
    sound.setGlobalVolume(1);
    EXPECT_DOUBLE_EQ(later->effectiveVolume(), 0.8);

    channel->setVolume(3);
    EXPECT_DOUBLE_EQ(channel->volume(), 1);
    channel->setVolume(-1);
    EXPECT_DOUBLE_EQ(channel->volume(), 0);
    channel->setVolume(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(channel->volume(), 0) << "not a number keeps the volume";
    sound.setGlobalVolume(7);
    EXPECT_DOUBLE_EQ(sound.globalVolume(), 1);
    channel->setPan(-4);
    EXPECT_DOUBLE_EQ(channel->pan(), -1);

    // When starting a sound there is no earlier value to keep, so not-a-number falls back to start
    // 0, full volume and centre pan.
    auto odd = sound.play(click, std::nan(""), 1, std::nan(""), std::nan(""));
    EXPECT_DOUBLE_EQ(odd->startMs(), 0);
    EXPECT_DOUBLE_EQ(odd->volume(), 1);
    EXPECT_DOUBLE_EQ(odd->pan(), 0);
}

TEST_F(SilentSoundTest, PauseHoldsPositionsAndDelaysCompletion) {
    auto channel = sound.play(music);
    auto done = countCompletions(*channel);
    run(400);
    sound.pause();
    EXPECT_TRUE(sound.paused());
    // While paused the end cannot be known, because it depends on when the resume comes, so it is
    // reported as infinity.
    EXPECT_TRUE(std::isinf(channel->endsAtMs()));
    auto fresh = sound.play(click);  // starts paused
    run(5000);
    EXPECT_NEAR(channel->positionMs(), 400, 1e-6);
    EXPECT_NEAR(fresh->positionMs(), 0, 1e-6);
    EXPECT_EQ(*done, 0);
    EXPECT_TRUE(fresh->isPlaying());

    sound.resume();
    sound.resume();  // resuming twice does not shift anything
    // The pause began at 400 and the clock now shows 5400. With 600 ms left to play, the end falls
    // at 6000.
    EXPECT_NEAR(channel->endsAtMs(), clock.nowMs() + 600, 1e-6);
    run(300);
    EXPECT_NEAR(channel->positionMs(), 700, 1e-6);
    EXPECT_FALSE(fresh->isPlaying()) << "100 ms of play after the resume";
    run(300);
    EXPECT_EQ(*done, 1);
    // 1000 ms of play plus the 5000 ms pause.
    EXPECT_NEAR(channel->endsAtMs(), 6000, 1e-6);
}

TEST_F(SilentSoundTest, LargestLoopCountNeitherOverflowsNorEnds) {
    auto channel = sound.play(music, 200, SoundSystem::kLoopForever, 0.5);
    auto done = countCompletions(*channel);
    EXPECT_EQ(channel->loops(), 2147483647);
    // A pass from 200 lasts 800 ms, so the end is about 1.7e12 ms. That is far beyond a 32-bit
    // integer, but a double holds it exactly.
    EXPECT_DOUBLE_EQ(channel->endsAtMs(), 800.0 * 2147483647.0);
    EXPECT_GT(channel->endsAtMs(), 0);
    // Ten hours later it still loops and knows where it is.
    clock.advance(10.0 * 3600 * 1000 + 100);
    loop.tick();
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_EQ(*done, 0);
    // 36,000,100 ms of 800 ms passes: 45000 passes and 100 ms.
    EXPECT_NEAR(channel->positionMs(), 300, 1e-6);
    channel->stop();
    EXPECT_EQ(*done, 0);
}

TEST_F(SilentSoundTest, CompletionListenerMayRestartAndStopEverything) {
    auto first = sound.play(click);
    std::shared_ptr<SoundChannel> again;
    // The listener runs while the system is handling an ended channel, and it both clears and adds
    // channels. The system must cope with its set of channels changing at that moment.
    first->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) {
        sound.stopAll();
        // The music is 1000 ms long, so 1200 lies past its end and the restart begins at 0.
        again = sound.play(music, 1200 > music->lengthMs() ? 0 : 1200, 1, 0.5);
    });
    auto other = sound.play(music);
    run(100);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isPlaying());
    EXPECT_FALSE(other->isPlaying());
    EXPECT_EQ(sound.playingCount(), 1u);
}

TEST_F(SilentSoundTest, InspectionShowsWhatPlaysFromWhereAndHowLoud) {
    auto longMusic = test::soundOfMs(5000, "bg");
    sound.play(click, 0, 1, 0.3);
    // This lets the clock reach 20 ms before the second sound starts, so its start time can be
    // told apart from 0.
    run(20);
    sound.setGlobalVolume(0.5);
    sound.play(longMusic, 1200, SoundSystem::kLoopForever, 0.5);
    run(300);
    auto bg = sound.playingSound("bg");
    ASSERT_TRUE(bg.has_value());
    EXPECT_EQ(bg->startMs, 1200);
    EXPECT_EQ(bg->loops, 2147483647);
    EXPECT_DOUBLE_EQ(bg->volume, 0.5);
    // Its own 0.5 times the global 0.5.
    EXPECT_DOUBLE_EQ(bg->effectiveVolume, 0.25);
    EXPECT_NEAR(bg->positionMs, 1500, 1e-6);
    EXPECT_NEAR(bg->startedAtMs, 20, 1e-6);
    EXPECT_FALSE(sound.isPlaying("click"));
    EXPECT_EQ(sound.state().size(), 1u);

    // The log keeps a sound after it has ended, unlike state(), so the finished click is still the
    // first entry.
    ASSERT_EQ(sound.playLog().size(), 2u);
    EXPECT_EQ(sound.playLog()[0].sound, "click");
    EXPECT_DOUBLE_EQ(sound.playLog()[0].volume, 0.3);
    EXPECT_EQ(sound.playLog()[1].sound, "bg");
    EXPECT_DOUBLE_EQ(sound.playLog()[1].startMs, 1200);
    sound.clearLog();
    EXPECT_TRUE(sound.playLog().empty());
}

TEST_F(SilentSoundTest, NullAndEmptySounds) {
    EXPECT_EQ(sound.play(nullptr), nullptr);
    auto empty = Sound::fromPcm(1000, 1, {}, "empty");
    // Ten passes of zero length are still zero, so the channel ends at the first tick. The
    // position must come out as 0 although there is no pass length to divide by.
    auto channel = sound.play(empty, 0, 10);
    auto done = countCompletions(*channel);
    EXPECT_DOUBLE_EQ(channel->positionMs(), 0);
    loop.tick();
    EXPECT_EQ(*done, 1);
}

TEST(SilentSoundLifetime, ChannelOutlivesItsSystem) {
    VirtualClock clock;
    Loop loop{clock};
    std::shared_ptr<SoundChannel> playing, ended;
    {
        SilentSoundSystem sound{loop};
        sound.setGlobalVolume(0.5);
        // This one ends at the tick at 20 ms, so both an ended and a still playing channel are
        // left when the system is destroyed.
        ended = sound.play(test::soundOfMs(10, "a"));
        clock.advance(20);
        loop.tick();
        playing = sound.play(test::soundOfMs(1000, "b"));
        clock.advance(100);
    }
    // Destroying the system ends the channel and freezes it at the 100 ms it had played. The
    // global volume it last saw still applies to the channel that had ended.
    EXPECT_FALSE(playing->isPlaying());
    EXPECT_NEAR(playing->positionMs(), 100, 1e-6);
    EXPECT_DOUBLE_EQ(ended->effectiveVolume(), 0.5);
    // These calls reach a channel whose system no longer exists, so they must work on the
    // channel's own state alone.
    playing->stop();
    playing->setVolume(0.2);
    clock.advance(2000);
    loop.tick();  // no completion task is left behind
    EXPECT_EQ(loop.scheduler().pendingCount(), 0u);
}

}  // namespace
}  // namespace reel
