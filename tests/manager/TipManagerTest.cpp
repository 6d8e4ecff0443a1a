/*
 * Drives the hint manager through its static calls and checks what it leaves on the stage, in its
 * map of active names, among the tweens and in the saved data. A hint is either a picture laid
 * over a target or a series of hops of the target itself, and both are ended by name. Time moves
 * only when a test advances it, so delays, fades and hops are checked just before and just after
 * they are due. A restart() begins a new run, which separates what is forgotten from what was
 * saved.
 */
#include "UiSupportFixture.h"
#include "assets/UIAssets.h"
#include "data/IO.h"
#include "kit/api/GameError.h"
#include "kit/layout/GameInfo.h"
#include "manager/TipManager.h"
#include "reel/display/MovieClip.h"
#include "runtime/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kh::test {
namespace {

class TipManagerTest : public UiSupportFixture {
  protected:
    void SetUp() override {
        UiSupportFixture::SetUp();
        // The holder is both moved and scaled, so a position worked out in the wrong coordinate
        // space gives the wrong number. The spot's centre lands at 100 + 20 * 2 = 140 across and
        // 50 + 20 * 2 = 90 down.
        holder = box(stage, 100, 50);
        holder->setScale(2);
        spot = box(*holder, 10, 10);
    }

    // A picture 60 wide and 40 high, centred on its origin.
    static std::shared_ptr<reel::Sprite> picture() {
        auto p = std::make_shared<reel::Sprite>();
        p->graphics().beginFill(0xff0000);
        p->graphics().drawRect(-30, -20, 60, 40);
        p->graphics().endFill();
        // Gives the picture a child, which mouseChildren governs. It lies within the drawn
        // rectangle, so the size stays 60 by 40.
        box(*p, 0, 0, 5);
        return p;
    }

    // A sprite whose parent is itself detached has no stage either, so this asks more than whether
    // there is a parent.
    static bool onStage(const reel::DisplayObject& o) { return o.stage() != nullptr; }

    std::shared_ptr<reel::Sprite> holder;
    std::shared_ptr<reel::Sprite> spot;
};

TEST_F(TipManagerTest, PictureSitsSquareOnTopOfTheStageOverTheTargetCentre) {
    auto tip = picture();
    TipManager::showTip("tool1:dirty1_a", spot, tip);

    ASSERT_EQ(tip->parent(), &stage);
    EXPECT_EQ(stage.getChildIndex(tip.get()), stage.numChildren() - 1);
    // The spot's centre (20, 20) in the holder, which sits at (100, 50) scaled by 2.
    EXPECT_DOUBLE_EQ(tip->x(), 140);
    EXPECT_DOUBLE_EQ(tip->y(), 90);
    // The 60 by 40 picture comes out square, so its two scales differ.
    EXPECT_DOUBLE_EQ(tip->width(), 40);
    EXPECT_DOUBLE_EQ(tip->height(), 40);
    // The ring never takes a press meant for the spot below it.
    EXPECT_FALSE(tip->mouseEnabled());
    EXPECT_FALSE(tip->mouseChildren());
    EXPECT_NE(stage.hitTarget(140, 90), tip.get());
    ASSERT_EQ(TipManager::nameToTipMap().count("tool1:dirty1_a"), 1u);
    EXPECT_EQ(TipManager::nameToTipMap().at("tool1:dirty1_a")->type, TipManager::UI_TIP);
}

struct StretchCase {
    double screenWidth, screenHeight;
    double width, height;  // shown, after the stage correction
};

class TipStretchTest : public TipManagerTest, public ::testing::WithParamInterface<StretchCase> {};

TEST_P(TipStretchTest, SquaredPictureIsCorrectedForTheStageStretch) {
    // The screen facts are changed between reset and init, so the measurement starts afresh from
    // them and showTip() meets the new stretch.
    GameInfo::reset();
    facts.fullScreenWidth = GetParam().screenWidth;
    facts.fullScreenHeight = GetParam().screenHeight;
    GameInfo::init(&stage, 375, 512, false, facts);
    auto tip = picture();
    TipManager::showTip("t", spot, tip);
    EXPECT_NEAR(tip->width(), GetParam().width, 1e-9);
    EXPECT_NEAR(tip->height(), GetParam().height, 1e-9);
}

// The stage is 375 by 512. A 750 by 2048 screen stretches it 2 times across and 4 times down, so
// the height is halved to 20. At 750 by 768 it is 2 and 1.5, so the width becomes 40 * 1.5 / 2 =
// 30.
INSTANTIATE_TEST_SUITE_P(
    Screens, TipStretchTest,
    ::testing::Values(StretchCase{750, 1024, 40, 40},
                      // Twice as stretched down as across: half as high; and the other way round.
                      StretchCase{750, 2048, 40, 20}, StretchCase{750, 768, 30, 40}));

// Covers a target that was never added to the stage and a null one. Neither may leave an entry in
// the map.
TEST_F(TipManagerTest, TargetOffTheStageShowsNothing) {
    auto loose = std::make_shared<reel::Sprite>();
    auto tip = picture();
    TipManager::showTip("t", loose, tip);
    TipManager::showTip("n", nullptr, tip);
    EXPECT_EQ(tip->parent(), nullptr);
    EXPECT_TRUE(TipManager::nameToTipMap().empty());
}

// The name is active from the call on, even while the picture is still waiting. The entry's timer
// tells the two states apart: set at 290 ms, gone at 310 ms.
TEST_F(TipManagerTest, DelayedPictureShowsAfterItsDelay) {
    auto tip = picture();
    TipManager::showTip("t", spot, tip, 0, false, 300);
    ASSERT_EQ(TipManager::nameToTipMap().count("t"), 1u);
    EXPECT_TRUE(TipManager::nameToTipMap().at("t")->delayTimer);
    advance(290);
    EXPECT_FALSE(onStage(*tip));
    advance(20);
    EXPECT_TRUE(onStage(*tip));
    EXPECT_FALSE(TipManager::nameToTipMap().at("t")->delayTimer);
}

TEST_F(TipManagerTest, RemovedBeforeItsDelayNeverShows) {
    auto tip = picture();
    TipManager::showTip("t", spot, tip, 0, false, 300);
    advance(200);
    TipManager::removeTip("t");
    advance(1000);
    EXPECT_FALSE(onStage(*tip));
    EXPECT_TRUE(TipManager::nameToTipMap().empty());
    // Shows that the timer itself was cancelled, not just that it fired without effect.
    EXPECT_EQ(loop.scheduler().pendingCount(), 0u);
}

// The target is on the stage when the hint is asked for, so it has to be looked at again when the
// delay ends.
TEST_F(TipManagerTest, DelayedPictureWhoseTargetLeftTheStageIsDropped) {
    auto tip = picture();
    TipManager::showTip("t", spot, tip, 0, false, 300);
    holder->removeChild(spot.get());
    advance(400);
    EXPECT_EQ(tip->parent(), nullptr);
    EXPECT_TRUE(TipManager::nameToTipMap().empty());

    // A target that is gone altogether is no fault either.
    auto brief = box(stage, 0, 0);
    TipManager::showTip("u", brief, tip, 0, false, 300);
    stage.removeChild(brief.get());
    // The stage has already let go of the target, and here the test gives up its own reference
    // too.
    brief.reset();
    advance(400);
    EXPECT_EQ(tip->parent(), nullptr);
}

TEST_F(TipManagerTest, RemovedPictureFadesOutGrowingAndLeaves) {
    auto tip = picture();
    TipManager::showTip("t", spot, tip);
    // Squaring has already changed the scales, so the growth is measured from these values and not
    // from 1.
    const double scaleX = tip->scaleX(), scaleY = tip->scaleY();
    TipManager::removeTip("t");
    // The name is free at once, although the picture stays on the stage until its fade ends,
    // somewhere between 250 and 510 ms.
    EXPECT_TRUE(TipManager::nameToTipMap().empty());
    advance(250);
    EXPECT_GT(tip->alpha(), 0);
    EXPECT_LT(tip->alpha(), 1);
    EXPECT_EQ(tip->parent(), &stage);
    advance(260);
    EXPECT_EQ(tip->parent(), nullptr);
    EXPECT_DOUBLE_EQ(tip->alpha(), 0);
    EXPECT_DOUBLE_EQ(tip->scaleX(), scaleX * 1.5);
    EXPECT_DOUBLE_EQ(tip->scaleY(), scaleY * 1.5);
}

TEST_F(TipManagerTest, ShowingAnActiveNameReplacesItsPicture) {
    auto first = picture();
    auto second = picture();
    TipManager::showTip("t", spot, first);
    TipManager::showTip("t", spot, second);
    EXPECT_EQ(TipManager::nameToTipMap().at("t")->tip, second);
    EXPECT_EQ(second->parent(), &stage);
    // Long enough for the first picture's fade to end. The second must come through it with its
    // alpha untouched.
    advance(600);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(second->parent(), &stage);
    EXPECT_DOUBLE_EQ(second->alpha(), 1);
}

// The show time belongs to the name, not to the picture. The first call's 1000 ms run on after the
// replacement, so the second picture is still there at 990 ms and is removed at 1010 ms, only
// about half a second after it came.
TEST_F(TipManagerTest, ShowTimeEndsWhateverHintStandsUnderTheName) {
    auto timed = picture();
    auto later = picture();
    TipManager::showTip("t", spot, timed, 1000);
    advance(500);
    TipManager::showTip("t", spot, later);
    advance(490);
    EXPECT_EQ(TipManager::nameToTipMap().count("t"), 1u);
    advance(20);
    EXPECT_TRUE(TipManager::nameToTipMap().empty());
    advance(600);
    EXPECT_EQ(later->parent(), nullptr);
}

// The flag is noted when the hint is shown, so this first showing still happens and later ones are
// refused. It is kept in memory only, which is why the restart clears it.
TEST_F(TipManagerTest, NotAgainShowsOnceThisRunAndAgainInTheNext) {
    auto tip = picture();
    TipManager::showTip("t", spot, tip, 0, true);
    EXPECT_TRUE(onStage(*tip));
    EXPECT_EQ(TipManager::doNotShowAgainTipMap().count("t"), 1u);
    TipManager::removeTip("t");
    advance(600);

    TipManager::showTip("t", spot, picture());
    EXPECT_TRUE(TipManager::nameToTipMap().empty());

    restart();
    auto next = picture();
    TipManager::showTip("t", spot, next);
    EXPECT_TRUE(onStage(*next));
}

// Here the refusal is saved under "TIP__" plus the name, so it outlasts the restart. It works per
// name: "u" still shows.
TEST_F(TipManagerTest, NeverShowAgainHoldsInThisRunAndEveryLaterOne) {
    TipManager::showTip("t", spot, picture());
    TipManager::removeTip("t", true);
    EXPECT_EQ(IO::readData("TIP__t"), reel::Value(true));
    TipManager::showTip("t", spot, picture());
    EXPECT_TRUE(TipManager::nameToTipMap().empty());

    restart();
    auto tip = picture();
    TipManager::showTip("t", spot, tip);
    EXPECT_FALSE(onStage(*tip));
    EXPECT_TRUE(TipManager::nameToTipMap().empty());
    // Other names are untouched.
    TipManager::showTip("u", spot, tip);
    EXPECT_TRUE(onStage(*tip));
}

// Only an active hint can be refused for good. Were the flag saved regardless, the showing at the
// end would be suppressed.
TEST_F(TipManagerTest, RemovingAnInactiveOrEmptyNameWritesNothing) {
    TipManager::removeTip("t", true);
    TipManager::removeTip("", true);
    EXPECT_TRUE(IO::readData("TIP__t").isNull());
    EXPECT_TRUE(IO::readData("TIP__").isNull());
    auto tip = picture();
    TipManager::showTip("t", spot, tip);
    EXPECT_TRUE(onStage(*tip));
}

TEST_F(TipManagerTest, RemoveAllEndsShownAndWaitingHints) {
    auto shown = picture();
    auto waiting = picture();
    auto other = box(stage, 200, 200);
    TipManager::showTip("a", spot, shown);
    TipManager::showTip("b", other, waiting, 0, false, 300);
    TipManager::jumpTip("c", other);
    TipManager::removeAllTip();
    EXPECT_TRUE(TipManager::nameToTipMap().empty());
    // Passes both the 300 ms delay and the fade, so a waiting picture that was not cancelled would
    // have appeared by now.
    advance(1000);
    EXPECT_EQ(shown->parent(), nullptr);
    EXPECT_EQ(waiting->parent(), nullptr);
    EXPECT_DOUBLE_EQ(other->y(), 200);
}

class JumpTipTest : public TipManagerTest {
  protected:
    void SetUp() override {
        TipManagerTest::SetUp();
        hopper = box(stage, 30, 300);
    }
    std::shared_ptr<reel::Sprite> hopper;
};

// Each hop is two tweens, 300 ms up by 50 and 500 ms down, and a new one starts every 2.3 s. Ten
// hops make 20 tweens; the last starts at 9 * 2.3 = 20.7 s and lands 0.8 s later.
TEST_F(JumpTipTest, TenHopsQueuedAsTweensLandAfterTwentyOneAndAHalfSeconds) {
    TipManager::jumpTip("hop", hopper);
    EXPECT_EQ(tweens.count(), 20u);
    EXPECT_EQ(TipManager::nameToTipMap().at("hop")->type, TipManager::JUMP_TIP);
    EXPECT_DOUBLE_EQ(TipManager::nameToTipMap().at("hop")->data.y, 300);

    advance(300);
    EXPECT_NEAR(hopper->y(), 250, 1e-9);
    advance(500);
    EXPECT_NEAR(hopper->y(), 300, 1e-9);
    advance(1500);  // resting until the second hop at 2.3 s
    EXPECT_NEAR(hopper->y(), 300, 1e-9);
    advance(300);
    EXPECT_NEAR(hopper->y(), 250, 1e-9);

    // The last hop rises at 20.7 s and lands at 21.5 s.
    advance(20700 - 2600 + 150);
    EXPECT_LT(hopper->y(), 300);
    advance(21500 - 20850);
    EXPECT_NEAR(hopper->y(), 300, 1e-9);
    EXPECT_FALSE(tweens.isTweening(hopper.get()));
    EXPECT_DOUBLE_EQ(hopper->x(), 30);
}

TEST_F(JumpTipTest, RemovingPutsTheTargetBackAtOnceWherevertheHopWas) {
    // The moments fall in the first rise, in the first fall, and in the third hop, which starts at
    // 4600 ms and is already falling at 5000 ms.
    for (double at : {150.0, 600.0, 5000.0}) {
        hopper->setY(300);
        TipManager::jumpTip("hop", hopper);
        advance(at);
        // If the hopper were resting at 300 here, putting it back would prove nothing.
        ASSERT_NE(hopper->y(), 300) << at;
        TipManager::removeTip("hop");
        EXPECT_DOUBLE_EQ(hopper->y(), 300) << at;
        EXPECT_FALSE(tweens.isTweening(hopper.get())) << at;
        // Longer than the 2.3 s between hops, so a tween left in the queue would move the hopper
        // again.
        advance(3000);
        EXPECT_DOUBLE_EQ(hopper->y(), 300) << at;
    }
}

TEST_F(JumpTipTest, HopsIgnoreTheStageAndTheSuppressions) {
    // The parent is a temporary that is gone after this line, so the target has no stage. A
    // picture hint would be refused here, and also for the saved flag below, but the hops start
    // all the same.
    auto loose = box(*std::make_shared<reel::Sprite>(), 0, 100);
    IO::writeData("TIP__hop", true);
    TipManager::jumpTip("hop", loose, 0, true);
    EXPECT_EQ(tweens.count(), 20u);
    EXPECT_EQ(TipManager::doNotShowAgainTipMap().count("hop"), 1u);
    TipManager::removeTip("hop");
    EXPECT_DOUBLE_EQ(loose->y(), 100);
}

TEST_F(JumpTipTest, ShowTimeEndsTheHopping) {
    TipManager::jumpTip("hop", hopper, 1000);
    advance(1010);
    EXPECT_TRUE(TipManager::nameToTipMap().empty());
    EXPECT_DOUBLE_EQ(hopper->y(), 300);
    // At 1010 ms the hopper rests between two hops and stands at 300 anyway. This check shows that
    // the remaining hops were really dropped.
    EXPECT_FALSE(tweens.isTweening(hopper.get()));
}

TEST_F(TipManagerTest, TheRingArtIsATranslucentClip) {
    std::shared_ptr<reel::MovieClip> ring = UIAssets::circleTip();
    ASSERT_TRUE(ring);
    EXPECT_DOUBLE_EQ(ring->alpha(), 0.7);
    // Each call makes a new clip, so two hints can show a ring at the same time.
    EXPECT_NE(UIAssets::circleTip(), ring);
    TipManager::showTip("t", spot, ring);
    EXPECT_EQ(ring->parent(), &stage);
}

TEST_F(TipManagerTest, TheSparklePlaysOnceAndRestsOnItsLastFrame) {
    std::shared_ptr<reel::MovieClip> sparkle = UIAssets::flashEffect();
    stage.addChild(sparkle);
    // Twelve ticks must be enough to reach the last frame. The clip has to stop there by itself
    // and not loop.
    for (int i = 0; i < 12; ++i) tick();
    EXPECT_EQ(sparkle->currentFrame(), sparkle->totalFrames());
    EXPECT_FALSE(sparkle->isPlaying());
}

TEST_F(TipManagerTest, MissingOrUnfitArtIsAClearError) {
    art.unloadAll();
    EXPECT_ANY_THROW(UIAssets::circleTip());
    // With the art loaded again, the second error can come only from the missing art service. The
    // services are copied, changed in that one pointer and installed again, so the others stay as
    // they were.
    art.load(sourceDir() / "tests/manager/art/ui_test.art.json");
    Runtime services = Runtime::get();
    services.art = nullptr;
    Runtime::install(services);
    EXPECT_THROW(UIAssets::flashEffect(), GameError);
}

}  // namespace
}  // namespace kh::test
