/*
 * Tests the main module's screen stack and the levels opened on it. A push wraps a screen in a
 * PushUI entry that slides in from the right while the covered entry slides out to the left and is
 * then hidden; a pop runs the reverse and removes the leaving entry once its slide is over. The
 * stack itself changes at once, but positions, visibility and children follow the 400 ms slide, so
 * the tests advance the clock between the two kinds of check. Levels enter the same stack by id,
 * and their events drive the pops.
 */
#include "GameFixture.h"
#include "TestMain.h"
#include "game/GameBackgroundSoundManager.h"
#include "game/GameEvent.h"
#include "game/LevelModule.h"
#include "game/MainBase.h"
#include "game/PushUI.h"
#include "kit/api/GameError.h"
#include "reel/display/Bitmap.h"
#include "reel/display/DisplayEvents.h"
#include "reel/tween/Easing.h"

#include <map>

namespace kh::test {
namespace {

// The main module with its registry open to the test, as the shell's subclass has it.
// A full-stage screen painted in one colour, counting its stage notices.
class Screen : public reel::Sprite {
  public:
    explicit Screen(std::uint32_t colour) {
        graphics().beginFill(colour);
        graphics().drawRect(0, 0, 375, 512);
        graphics().endFill();
        for (const char* type :
             {reel::DisplayEvent::ADDED, reel::DisplayEvent::REMOVED,
              reel::DisplayEvent::ADDED_TO_STAGE, reel::DisplayEvent::REMOVED_FROM_STAGE}) {
            addEventListener(type, [this](reel::Event& e) {
                // Notices aimed at another object, such as a child of this screen, are not
                // counted.
                if (e.target() == this) ++notices[e.type()];
            });
        }
    }
    // Keyed by event type. A type gets an entry only when it is first heard, so an empty map means
    // that none of the four notices came.
    std::map<std::string, int> notices;
};

class ScreenStack : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Main is on the stage before any push, so pushed screens reach the stage as well.
        stage.addChild(main);
    }
    // x of a slide of 375 units `ms` into its 400 ms, by the default ease.
    static double slid(double from, double to, double ms) {
        // The min holds the value at `to` once 400 ms have passed. At 200 ms quadOut gives 0.75,
        // so slid(375, 0, 200) is 375 - 375 * 0.75 = 93.75.
        return from + (to - from) * reel::ease::quadOut(std::min(ms / 400.0, 1.0));
    }

    std::shared_ptr<TestMain> main = std::make_shared<TestMain>();
    std::shared_ptr<Screen> start = std::make_shared<Screen>(0xFF3366);
    std::shared_ptr<Screen> select = std::make_shared<Screen>(0x33AA55);
    std::shared_ptr<Screen> third = std::make_shared<Screen>(0x3355FF);
};

TEST_F(ScreenStack, TheFirstScreenIsShownAtOnceAndTheSecondSlidesOverIt) {
    main->push(start);
    EXPECT_EQ(main->stackLength(), 1);
    EXPECT_EQ(main->entry(0).x(), 0);
    // With nothing to cover, the first entry is placed at 0 without a tween or a still picture.
    EXPECT_FALSE(tweens.isTweening(&main->entry(0)));
    EXPECT_FALSE(main->entry(0).snapshotBitmap());

    main->push(select);
    PushUI& below = main->entry(0);
    PushUI& top = main->entry(1);
    EXPECT_EQ(main->getChildIndex(&top), main->numChildren() - 1) << "the new entry is in front";
    // The clock has not moved yet: the new entry waits one stage width to the right.
    EXPECT_EQ(top.x(), 375);
    EXPECT_EQ(below.x(), 0);

    advance(200);
    // Halfway through, the top is at 93.75 and the one below at -281.25. Both use the same ease,
    // so they stay exactly 375 apart with no gap between them.
    EXPECT_NEAR(top.x(), slid(375, 0, 200), 1e-6);
    EXPECT_NEAR(below.x(), slid(0, -375, 200), 1e-6);
    // Both show still pictures while they move; the live screens are hidden.
    ASSERT_TRUE(top.snapshotBitmap());
    ASSERT_TRUE(below.snapshotBitmap());
    EXPECT_FALSE(select->visible());
    EXPECT_FALSE(start->visible());
    // The expected pixel is the screen's colour 0x33AA55 with full alpha 0xFF in front, which
    // proves that the picture was taken of the right screen.
    EXPECT_EQ(top.snapshotBitmap()->bitmapData()->getPixel32(100, 100), 0xFF33AA55u);
    EXPECT_EQ(below.snapshotBitmap()->bitmapData()->getPixel32(100, 100), 0xFFFF3366u);
    EXPECT_TRUE(top.snapshotBitmap()->smoothing());

    // Brings the total to 410 ms, just past the end of the slide, when the pictures are dropped
    // and the live screens return.
    advance(210);
    EXPECT_EQ(top.x(), 0);
    EXPECT_EQ(below.x(), -375);
    EXPECT_FALSE(top.snapshotBitmap());
    EXPECT_FALSE(below.snapshotBitmap());
    EXPECT_TRUE(top.visible());
    EXPECT_TRUE(select->visible());
    EXPECT_FALSE(below.visible()) << "a covered entry rests hidden";
    EXPECT_TRUE(start->visible()) << "its screen itself is shown again under the hidden entry";
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(ScreenStack, TheLiveScreenTakesNoTouchesWhileItSlides) {
    main->push(start);
    main->push(select);
    advance(100);
    // After 100 ms quadOut gives 0.4375, so the new entry stands at about x 211 and the point at x
    // 300 lies on it. The hidden live screen must still not be hit.
    reel::DisplayObject* hit = stage.hitTarget(300, 200);
    EXPECT_FALSE(select->contains(hit));
    EXPECT_FALSE(start->contains(hit));
    advance(400);
    EXPECT_TRUE(select->contains(stage.hitTarget(300, 200)));
}

TEST_F(ScreenStack, AScreenPushedWithoutSnapshotSlidesInLive) {
    main->push(start);
    // The second argument turns the still picture off for the pushed screen only.
    main->push(select, false);
    advance(100);
    EXPECT_FALSE(main->entry(1).snapshotBitmap());
    EXPECT_TRUE(select->visible());
    EXPECT_TRUE(main->entry(0).snapshotBitmap()) << "the covered one still moves as a picture";
}

TEST_F(ScreenStack, ImpossiblePopsReturnNullAndMoveNothing) {
    // An empty stack gives null, and so does a stack of one below: the last entry can't be popped.
    EXPECT_EQ(main->pop(), nullptr);
    main->push(start);
    EXPECT_EQ(main->pop(), nullptr);
    main->push(select);
    // Lets the push finish, so a tween counted at the end could only come from a refused pop.
    advance(500);
    // Taking 2 of 2 entries would leave none. Zero and negative counts are refused as well.
    EXPECT_EQ(main->pop(2), nullptr);
    EXPECT_EQ(main->pop(0), nullptr);
    EXPECT_EQ(main->pop(-1), nullptr);
    EXPECT_EQ(main->stackLength(), 2);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(ScreenStack, PopSlidesTheTopOutAndBringsTheRevealedOneInFrontWithoutNotices) {
    main->push(start);
    main->push(select);
    advance(500);
    // Cleared once the pushes have settled, so what is counted later comes from the pop alone.
    start->notices.clear();
    select->notices.clear();

    EXPECT_EQ(main->pop(), select);
    EXPECT_EQ(main->stackLength(), 1);
    PushUI& revealed = main->entry(0);
    EXPECT_EQ(main->getChildIndex(&revealed), main->numChildren() - 1);
    EXPECT_TRUE(revealed.visible());
    // The revealed entry starts its way back from where the push had left it.
    EXPECT_EQ(revealed.x(), -375);
    EXPECT_TRUE(start->notices.empty()) << "bringing to front is a change of order only";

    advance(200);
    EXPECT_NEAR(revealed.x(), slid(-375, 0, 200), 1e-6);
    EXPECT_TRUE(revealed.snapshotBitmap());
    ASSERT_TRUE(select->parent());
    // The pop has already returned, yet the screen still hangs under its entry. Holding that entry
    // keeps it alive after main lets go of it, so its parent can be checked at the end.
    std::shared_ptr<reel::DisplayObject> leaving = select->parent()->shared();
    EXPECT_NEAR(leaving->x(), slid(0, 375, 200), 1e-6);
    EXPECT_EQ(leaving->parent(), main.get()) << "the popped entry leaves when its slide ends";

    advance(210);
    EXPECT_EQ(revealed.x(), 0);
    EXPECT_FALSE(revealed.snapshotBitmap());
    EXPECT_TRUE(start->visible());
    EXPECT_EQ(leaving->parent(), nullptr);
    EXPECT_EQ(main->numChildren(), 1);
    // Exactly one notice: the popped screen leaves the stage a single time, at the end of the
    // slide.
    EXPECT_EQ(select->notices["removedFromStage"], 1);
    EXPECT_TRUE(start->notices.empty());
}

TEST_F(ScreenStack, AMultiStepPopDropsTheHiddenEntriesWithoutMovingThem) {
    main->push(start);
    main->push(select);
    main->push(third);
    advance(500);
    // Taken before the pop, since the entry can't be reached through the stack afterwards.
    PushUI* middle = &main->entry(1);

    // Two of three entries go, and the returned screen is the one that was on top, not the one
    // dropped from the middle.
    EXPECT_EQ(main->pop(2), third);
    EXPECT_EQ(main->stackLength(), 1);
    EXPECT_FALSE(middle->visible());
    EXPECT_FALSE(tweens.isTweening(middle));
    EXPECT_EQ(main->entry(0).ui(), start);
    advance(410);
    EXPECT_EQ(main->numChildren(), 1) << "dropped entries leave with the popped one";
    EXPECT_EQ(main->entry(0).x(), 0);
    EXPECT_TRUE(main->entry(0).visible());
}

TEST_F(ScreenStack, AMovementTakesOverFromOneUnderWay) {
    main->push(start);
    main->push(select);
    advance(200);
    // Kept from the stack before the pop takes it out, so the test can see that it ends without a
    // parent.
    std::shared_ptr<reel::DisplayObject> leaving = main->stack().back();
    // Back before the slide ended: the covered entry's end (hide) must not run.
    EXPECT_EQ(main->pop(), select);
    // Long enough for what was left of the first slide (200 ms) and for a whole new one (400 ms),
    // so a leftover end step of the push would have shown itself by now.
    advance(500);
    EXPECT_EQ(main->entry(0).x(), 0);
    EXPECT_TRUE(main->entry(0).visible());
    EXPECT_TRUE(start->visible());
    EXPECT_EQ(main->numChildren(), 1);
    EXPECT_EQ(leaving->parent(), nullptr);
}

TEST_F(ScreenStack, ACoveredAndRevealedScreenKeepsItsMusicOnOneChannel) {
    auto home = std::make_shared<GameModuleBase>("home");
    home->setBackgroundSound(tone("home"));
    main->push(home);
    // The module stays on the stage while its entry is merely hidden, so its music never leaves
    // the sound stack. Had it been removed and added again, the loop would have a new channel id.
    const auto channel = sound.playingSound("home")->channelId;
    main->push(select);
    advance(500);
    main->pop();
    advance(500);
    ASSERT_TRUE(sound.playingSound("home"));
    EXPECT_EQ(sound.playingSound("home")->channelId, channel);
    EXPECT_EQ(GameBackgroundSoundManager::stackSize(), 1u);
}

// Levels registered on the main module; their movies are not found here, so each shows
// its loading screen, which is all these cases need.
class LevelEvents : public ScreenStack {
  protected:
    void SetUp() override {
        ScreenStack::SetUp();
        main->addLevel(level);
        main->addLevel(other);
        main->push(start);
        main->push(select);
        // Ends the slide of the second screen, so each case begins with two entries at rest and a
        // level becomes entry 2.
        advance(500);
    }
    std::shared_ptr<LevelModule> level = std::make_shared<LevelModule>("QB207_heart_1", "nowhere");
    std::shared_ptr<LevelModule> other = std::make_shared<LevelModule>("QB207_heart_2", "nowhere");
};

// Runs `f` and gives the text of the GameError it throws. When nothing is thrown the result is "no
// error", which matches none of the expected messages; an exception of another type passes through
// and fails the test.
template <class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const GameError& e) {
        return e.what();
    }
    return "no error";
}

TEST_F(LevelEvents, TheRegistryRefusesDuplicatesAndUnknownIds) {
    EXPECT_EQ(errorOf([&] { main->addLevel(std::make_shared<LevelModule>("QB207_heart_1", "x")); }),
              "请勿添加相同关卡ID的关卡模块:QB207_heart_1");
    // The refused duplicate has not replaced the level registered first.
    EXPECT_EQ(main->getLevel("QB207_heart_1"), level);
    EXPECT_EQ(main->getLevel("QB207_heart_9"), nullptr);
    EXPECT_EQ(level->mainBase(), main.get());
    // Asking for an unknown id gives null, but entering one throws, and neither the current level
    // nor the stack is touched.
    EXPECT_EQ(errorOf([&] { main->enterLevel("QB207_heart_9"); }), "无法找到关卡:QB207_heart_9");
    EXPECT_EQ(main->currentLevel(), nullptr);
    EXPECT_EQ(main->stackLength(), 2);
}

TEST_F(LevelEvents, ASecondLevelIsRefusedAndTheOpenOneStays) {
    main->enterLevel("QB207_heart_1");
    advance(500);
    // Refused even though the first level has come to rest: what counts is that it is still open,
    // not that it is moving. The message names the open level, not the requested one.
    EXPECT_EQ(errorOf([&] { main->enterLevel("QB207_heart_2"); }),
              "当前关卡还未移除：QB207_heart_1");
    EXPECT_EQ(main->currentLevel(), level);
    EXPECT_EQ(main->stackLength(), 3);
    EXPECT_EQ(main->entry(2).ui(), level);
    // The second level never got as far as the stage.
    EXPECT_EQ(other->stage(), nullptr);
}

TEST_F(LevelEvents, TheLevelSlidesInLive) {
    main->enterLevel("QB207_heart_1");
    // Looks in the middle of the slide, where a screen pushed in the usual way would be hidden
    // behind its picture.
    advance(100);
    EXPECT_FALSE(main->entry(2).snapshotBitmap());
    EXPECT_TRUE(level->visible());
    EXPECT_TRUE(level->isLoadingScreenShown());
}

struct LevelExit {
    const char* event;
    // Entries left once the event is handled, starting from three: start, select and the level.
    int stackAfter;
    int topScreen;  // 0 start, 1 select
};

class LevelExits : public LevelEvents, public ::testing::WithParamInterface<LevelExit> {};

TEST_P(LevelExits, GoBackAndDisposeOfTheLevel) {
    const LevelExit& c = GetParam();
    main->enterLevel("QB207_heart_1");
    advance(500);
    // The stack and the current level change during this call, so they are checked before the
    // clock moves. Only the removal from the stage waits for the slide.
    level->dispatchEvent(GameEvent(c.event));
    EXPECT_EQ(main->stackLength(), c.stackAfter);
    EXPECT_EQ(main->entry(c.stackAfter - 1).ui(),
              c.topScreen == 0 ? std::shared_ptr<Screen>(start) : select);
    EXPECT_EQ(main->currentLevel(), nullptr);
    EXPECT_FALSE(level->hasEventListener(c.event)) << "the main module stops listening";
    advance(500);
    EXPECT_EQ(level->stage(), nullptr);
    // Once the slide is over, main has one child for each remaining entry, so nothing of the level
    // is left behind.
    EXPECT_EQ(main->numChildren(), c.stackAfter);
    // The level can be opened again.
    main->enterLevel("QB207_heart_1");
    // Opening it again works because closing cleared the current level; otherwise the call would
    // be refused as in the case of a second level.
    EXPECT_EQ(main->currentLevel(), level);
}

// Quit and complete take one entry off three and show select, while going home takes two off and
// shows start.
INSTANTIATE_TEST_SUITE_P(Events, LevelExits,
                         ::testing::Values(LevelExit{GameEvent::LEVEL_QUIT, 2, 1},
                                           LevelExit{GameEvent::LEVEL_COMPLETE, 2, 1},
                                           LevelExit{GameEvent::LEVEL_GO_HOME, 1, 0}),
                         [](const auto& p) { return std::string(p.param.event).substr(3); });

TEST_F(LevelEvents, ResetKeepsTheStackAndTheCurrentLevel) {
    main->enterLevel("QB207_heart_1");
    advance(500);
    level->dispatchEvent(GameEvent(GameEvent::LEVEL_RESET));
    EXPECT_EQ(main->stackLength(), 3);
    EXPECT_EQ(main->currentLevel(), level);
    // No time passes after the event, so position 0 without a tween shows that the reset neither
    // popped nor pushed the level.
    EXPECT_EQ(main->entry(2).x(), 0);
    EXPECT_FALSE(tweens.isTweening(&main->entry(2)));
}

TEST_F(LevelEvents, EventsOfALevelNoLongerOpenAreNotHeard) {
    main->enterLevel("QB207_heart_1");
    advance(500);
    level->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
    advance(500);
    // This level was never opened and the next one is already closed. Were either event heard, the
    // stack of two would drop to one.
    other->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
    level->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
    EXPECT_EQ(main->stackLength(), 2);
}

}  // namespace
}  // namespace kh::test
