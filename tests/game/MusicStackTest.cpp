/*
 * Drives the background loops of game modules through the display list and reads what plays from
 * the sound system. A module puts its loop on a stack, shared through static functions of
 * GameBackgroundSoundManager, when it reaches the stage, and gives it up when it leaves. The loop
 * of the top entry is the one that plays. Taking off the top entry starts the loop underneath on a
 * new channel, while taking off a lower entry changes nothing that can be heard. The table of step
 * sequences covers the mixed orders of these two moves.
 */
#include "GameFixture.h"
#include "game/GameBackgroundSoundManager.h"
#include "game/GameModuleBase.h"
#include "kit/api/GameError.h"
#include "reel/sound/SoundChannel.h"

#include <map>
#include <sstream>

namespace kh::test {
namespace {

class MusicStack : public GameFixture {
  protected:
    std::shared_ptr<GameModuleBase> module(const std::string& id,
                                           const std::shared_ptr<const reel::Sound>& music) {
        // The loop is set while the module is off the stage, so nothing plays until a test adds
        // the module.
        auto m = std::make_shared<GameModuleBase>(id);
        m->setBackgroundSound(music);
        return m;
    }
    // What plays now, by sound name, oldest first.
    std::vector<std::string> playing() const {
        std::vector<std::string> names;
        for (const auto& c : sound.state()) names.push_back(c.sound);
        return names;
    }

    std::shared_ptr<const reel::Sound> a = tone("a"), b = tone("b"), fx = tone("fx", 300);
};

TEST_F(MusicStack, ALoopOnTheStagePlaysForeverFromItsStartAtTheModuleVolume) {
    // Moves the clock off zero, so a loop starting at position 0 cannot be mistaken for one that
    // follows the clock.
    advance(50);
    auto m = std::make_shared<GameModuleBase>("A");
    m->setBackgroundSoundVolume(0.4);
    m->setBackgroundSound(a);
    EXPECT_TRUE(sound.state().empty()) << "off the stage nothing plays yet";

    stage.addChild(m);
    auto now = sound.playingSound("a");
    ASSERT_TRUE(now);
    EXPECT_EQ(now->startMs, 0);
    // The largest signed 32-bit integer is the loop count used for a loop without end.
    EXPECT_EQ(now->loops, 2147483647);
    EXPECT_DOUBLE_EQ(now->volume, 0.4);
    EXPECT_EQ(GameBackgroundSoundManager::getCurrentBackgroundSound()->id(), now->channelId);

    m->setBackgroundSoundVolume(0.7);
    EXPECT_DOUBLE_EQ(sound.playingSound("a")->volume, 0.7);
    // Volumes above 1 are cut to 1, so 3 reads back as 1.
    m->setBackgroundSoundVolume(3);
    EXPECT_DOUBLE_EQ(m->getBackgroundSoundVolume(), 1);

    stage.removeChild(m.get());
    EXPECT_TRUE(sound.state().empty());
    EXPECT_FALSE(GameBackgroundSoundManager::getCurrentBackgroundSound());
    EXPECT_EQ(GameBackgroundSoundManager::stackSize(), 0u);
}

TEST_F(MusicStack, SettingTheLoopOnTheStageStartsItAtOnceAndASecondOneIsRefused) {
    auto m = std::make_shared<GameModuleBase>("A");
    stage.addChild(m);
    m->setBackgroundSound(a);
    EXPECT_TRUE(sound.isPlaying("a"));
    try {
        m->setBackgroundSound(b);
        FAIL() << "a second loop was accepted";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "Has set the background sound!");
    }
    // The refused call must leave the first loop in place, both as the module's setting and as the
    // playing sound.
    EXPECT_EQ(m->backgroundSound(), a);
    EXPECT_EQ(playing(), std::vector<std::string>{"a"});
}

TEST_F(MusicStack, PushingAndReturningLoopsSilenceEveryEffectPlayingThen) {
    auto ma = module("A", a);
    auto mb = module("B", b);
    stage.addChild(ma);
    // No time passes between this and the push of b, so the 300 ms effect cannot have ended by
    // itself: the push has to stop it.
    sound.play(fx);
    stage.addChild(mb);
    EXPECT_EQ(playing(), std::vector<std::string>{"b"});

    advance(500);
    // Played anew after the wait, again with no time before the pop, so it shows that returning to
    // a loop silences effects too.
    sound.play(fx);
    stage.removeChild(mb.get());
    EXPECT_EQ(playing(), std::vector<std::string>{"a"});
    auto back = sound.playingSound("a");
    EXPECT_EQ(back->startedAtMs, clock.nowMs()) << "the loop underneath starts again";
    EXPECT_EQ(back->positionMs, 0);
    EXPECT_EQ(back->loops, 2147483647);
}

// Steps: "+X" adds module X to the stage, "-X" removes it. Modules A and C share loop a,
// B has loop b.
struct StackCase {
    const char* name;
    std::vector<std::string> steps;
    std::string playing;  // "" when nothing plays
    // Entries left on the stack at the end, including those that are not heard.
    std::size_t stack;
    // Whether the last step started a new channel.
    bool restarted;
};

class MusicStackCases : public MusicStack, public ::testing::WithParamInterface<StackCase> {};

TEST_P(MusicStackCases, PlaysTheLoopOfTheTopEntry) {
    const StackCase& c = GetParam();
    std::map<std::string, std::shared_ptr<GameModuleBase>> modules{
        {"A", module("A", a)}, {"B", module("B", b)}, {"C", module("C", a)}};
    std::uint64_t before = 0;
    for (const std::string& step : c.steps) {
        // Read before every step, so after the last one `before` holds the channel that played
        // just ahead of it; 0 stands for none.
        auto current = GameBackgroundSoundManager::getCurrentBackgroundSound();
        before = current ? current->id() : 0;
        advance(100);
        // "+A" splits into the sign '+' and the module name "A"; at() throws on a name missing
        // from the map.
        auto& m = modules.at(step.substr(1));
        if (step[0] == '+')
            stage.addChild(m);
        else
            stage.removeChild(m.get());
    }
    auto now = sound.state();
    if (c.playing.empty()) {
        EXPECT_TRUE(now.empty());
    } else {
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now[0].sound, c.playing);
        // In {"+A", "+B", "-A"} `before` is the channel of b, and removing the lower entry keeps
        // it, so restarted is false. When nothing plays at the end this field is not looked at.
        EXPECT_EQ(now[0].channelId != before, c.restarted);
    }
    EXPECT_EQ(GameBackgroundSoundManager::stackSize(), c.stack);
}

// Two modules with the same sound still make two entries: "+A", "+C" gives a stack of 2, "-C"
// brings it to 1 and restarts loop a on a new channel, and only "-A" empties it.
INSTANTIATE_TEST_SUITE_P(
    Sequences, MusicStackCases,
    ::testing::Values(
        StackCase{"TopLeavesLoopUnderneathRestarts", {"+A", "+B", "-B"}, "a", 1, true},
        StackCase{"LowerLeavesFirstNothingChanges", {"+A", "+B", "-A"}, "b", 2, false},
        StackCase{"LowerGoneStillComesBack", {"+A", "+B", "-A", "-B"}, "a", 1, true},
        StackCase{"SameLoopTwiceNeedsTwoPops", {"+A", "+C", "-C"}, "a", 1, true},
        StackCase{"SameLoopBothPopped", {"+A", "+C", "-C", "-A"}, "", 0, false},
        StackCase{"ThreeDeepUnwinds", {"+A", "+B", "+C", "-C", "-B"}, "a", 1, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MusicStack, AModuleNestedInAContainerPushesWhenTheContainerReachesTheStage) {
    auto holder = std::make_shared<reel::Sprite>();
    auto m = module("A", a);
    holder->addChild(m);
    // Having a parent is not enough; the loop waits until the whole branch is on the stage.
    EXPECT_FALSE(sound.isPlaying("a"));
    stage.addChild(holder);
    EXPECT_TRUE(sound.isPlaying("a"));
    // A change of drawing order is no removal: the loop goes on on the same channel.
    auto other = std::make_shared<reel::Sprite>();
    stage.addChild(other);
    auto channel = sound.playingSound("a")->channelId;
    stage.setChildIndex(holder.get(), stage.numChildren() - 1);
    EXPECT_EQ(sound.playingSound("a")->channelId, channel);
}

}  // namespace
}  // namespace kh::test
