/*
 * Checks that sound effects are played by registered id, may overlap, and are counted and stopped
 * apart from other sounds. A virtual clock drives the loop and the silent sound system, so run()
 * decides when a sound ends and no real time passes.
 */
#include "TestAudio.h"
#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/sound/EffectManager.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"
#include "reel/sound/silent/SilentSoundSystem.h"

#include <gtest/gtest.h>

namespace reel {
namespace {

class EffectManagerTest : public ::testing::Test {
  protected:
    // Moves the clock first, then ticks once, so the whole step reaches the sound system in a
    // single tick.
    void run(double ms) {
        clock.advance(ms);
        loop.tick();
    }
    // The order of these members matters: each later one is built on a reference to the one before
    // it.
    VirtualClock clock;
    Loop loop{clock};
    SilentSoundSystem sound{loop};
    EffectManager effects{sound};
};

TEST_F(EffectManagerTest, PlaysOnceFromTheStartAndOverlaps) {
    effects.registerEffect("yes", test::soundOfMs(300, "yes"));
    auto first = effects.playEffect("yes", 0.7);
    run(100);
    auto second = effects.playEffect("yes");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->startMs(), 0);
    EXPECT_EQ(second->loops(), 1);
    EXPECT_DOUBLE_EQ(first->volume(), 0.7);
    EXPECT_EQ(effects.playingEffects(), 2u);
    // 300 ms have now passed: the first effect is over, the second has played 200 of its 300.
    run(200);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_EQ(effects.playingEffects(), 1u);
}

TEST_F(EffectManagerTest, LaterRegistrationReplaces) {
    effects.registerEffect("fx", test::soundOfMs(100, "old"));
    effects.registerEffect("fx", test::soundOfMs(100, "new"));
    auto channel = effects.playEffect("fx");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->sound()->name(), "new");
    // Registering null removes the id.
    effects.registerEffect("fx", nullptr);
    EXPECT_FALSE(effects.hasEffect("fx"));
}

TEST_F(EffectManagerTest, UnknownIdIsANoOp) {
    EXPECT_EQ(effects.playEffect("nothing"), nullptr);
    EXPECT_TRUE(sound.playLog().empty());
}

TEST_F(EffectManagerTest, StopAllEffectsLeavesOtherSounds) {
    effects.registerEffect("a", test::soundOfMs(500, "a"));
    // Played past the effect manager, so it is neither counted nor stopped by it.
    auto music = sound.play(test::soundOfMs(1000, "music"), 0, SoundSystem::kLoopForever);
    auto a1 = effects.playEffect("a");
    auto a2 = effects.playEffect("a");
    effects.stopAllEffects();
    EXPECT_FALSE(a1->isPlaying());
    EXPECT_FALSE(a2->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(effects.playingEffects(), 0u);
}

}  // namespace
}  // namespace reel
