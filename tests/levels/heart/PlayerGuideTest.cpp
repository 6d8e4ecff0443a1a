#include "PanelsFixture.h"
#include "kit/api/GameError.h"
#include "levels/heart/PlayerGuide.h"
#include "levels/heart/RecordToolOver.h"

#include <gtest/gtest.h>

namespace kh::test {
namespace {

constexpr reel::Point kFrom{80, 420};
constexpr reel::Point kTo{250, 180};

class PlayerGuideTest : public PanelsFixture {
  protected:
    const std::shared_ptr<PlayerGuide>& guide() { return PlayerGuide::instance(); }
    void show(reel::Point from = kFrom, reel::Point to = kTo) {
        level->addChild(guide());
        guide()->showGuideHand(from, to, levelID);
    }
    void expectHandAt(reel::Point p) {
        ASSERT_NE(PlayerGuide::handMc(), nullptr);
        EXPECT_NEAR(PlayerGuide::handMc()->x(), p.x, 1e-6);
        EXPECT_NEAR(PlayerGuide::handMc()->y(), p.y, 1e-6);
    }
    bool handOnStage() {
        return PlayerGuide::handMc() && PlayerGuide::handMc()->parent() == &stage;
    }
};

TEST_P(PlayerGuideTest, TheHandLoopsBetweenItsPointsAboveEverythingUntilAPress) {
    // A popup is open: the hand still lies above it.
    RecordToolOver::GetToolData(levelID);
    show();
    const auto hand = PlayerGuide::handMc();
    ASSERT_TRUE(handOnStage());
    EXPECT_EQ(stage.getChildIndex(hand.get()), stage.numChildren() - 1);
    EXPECT_TRUE(hand->visible());
    EXPECT_FALSE(hand->mouseEnabled());
    expectHandAt(kFrom);
    EXPECT_EQ(PlayerGuide::pointA(), kFrom);
    EXPECT_EQ(PlayerGuide::pointB(), kTo);

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        advance(100);  // still during the 0.1 s delay
        expectHandAt(kFrom);
        advance(1500);  // half way, eased out: past the middle
        EXPECT_GT(hand->y(), kTo.y);
        EXPECT_LT(hand->y(), (kFrom.y + kTo.y) / 2);
        advance(1500);  // 3.1 s: arrived, faded out to come back
        expectHandAt(kTo);
        EXPECT_NEAR(hand->alpha(), 0, 1e-9);
        advance(700);  // 3.8 s: back at the start, shown
        expectHandAt(kFrom);
        EXPECT_NEAR(hand->alpha(), 1, 1e-9);
    }
    EXPECT_EQ(PlayerGuide::handMc(), hand);
}

TEST_P(PlayerGuideTest, TheFirstPressOrReleaseAnywhereEndsTheGuide1200MsLater) {
    struct Case {
        const char* label;
        bool press;
    };
    for (const Case c : {Case{"press", true}, Case{"release", false}}) {
        SCOPED_TRACE(c.label);
        show();
        advance(500);
        if (c.press)
            stage.pointerDown(10, 10);
        else
            stage.pointerUp(10, 10);
        // Later presses arm nothing more.
        tap(20, 20);
        advance(1190);
        EXPECT_TRUE(handOnStage());
        EXPECT_EQ(guide()->parent(), level.get());
        advance(20);
        EXPECT_FALSE(PlayerGuide::isGuiding());
        EXPECT_EQ(guide()->parent(), nullptr);
        EXPECT_EQ(stage.numChildren(), 1);  // only the level
        if (!c.press) stage.pointerDown(10, 10);
        stage.pointerUp(10, 10);
        advance(1500);
    }
}

TEST_P(PlayerGuideTest, ShowingAgainReplacesTheMoveKeepsTheHandAndStartsFromTheNewPoint) {
    show();
    advance(1000);
    const auto hand = PlayerGuide::handMc();
    const reel::Point from{300, 400};
    const reel::Point to{40, 60};
    show(from, to);
    EXPECT_EQ(PlayerGuide::handMc(), hand);
    expectHandAt(from);
    advance(3100);  // arrived; the way back starts on the next tick
    expectHandAt(to);
    // Only one hand on the stage.
    int hands = 0;
    for (const auto& child : stage.children()) hands += child == hand;
    EXPECT_EQ(hands, 1);
}

TEST_P(PlayerGuideTest, StopTweenEndsAtOnceIsHarmlessRepeatedAndTheNextGuideMakesANewHand) {
    show();
    const auto hand = PlayerGuide::handMc();
    guide()->stopTween();
    EXPECT_FALSE(PlayerGuide::isGuiding());
    EXPECT_EQ(hand->parent(), nullptr);
    EXPECT_EQ(guide()->parent(), nullptr);
    EXPECT_FALSE(world.tweens.isTweening(hand.get()));
    guide()->stopTween();
    // Presses after the end arm nothing.
    tap(5, 5);
    show();
    EXPECT_NE(PlayerGuide::handMc(), hand);
    advance(3000);
    EXPECT_TRUE(handOnStage());
}

// A press arms the end of the guide; the guide is ended and a new one shown before the
// timer fires: the new guide runs on until a press of its own.
TEST_P(PlayerGuideTest, AnEndArmedForAnEarlierGuideLeavesALaterOneAlone) {
    show();
    tap(5, 5);
    advance(500);
    guide()->stopTween();
    show();
    advance(1000);  // the earlier guide's 1200 ms are over
    EXPECT_TRUE(handOnStage());
    tap(5, 5);
    advance(1210);
    EXPECT_FALSE(PlayerGuide::isGuiding());
}

TEST_P(PlayerGuideTest, AGuideWhoseLevelLeavesTheStageTakesItsHandAlong) {
    show();
    const auto hand = PlayerGuide::handMc();
    stage.removeChild(level.get());
    advance(10);
    EXPECT_FALSE(PlayerGuide::isGuiding());
    EXPECT_EQ(hand->parent(), nullptr);
    EXPECT_EQ(stage.numChildren(), 0);
}

TEST_P(PlayerGuideTest, AGuideInNoContainerIsRefused) {
    EXPECT_THROW(guide()->showGuideHand(kFrom, kTo, levelID), GameError);
    EXPECT_FALSE(PlayerGuide::isGuiding());
    level->addChild(guide());
    EXPECT_THROW(guide()->showGuideHand(kFrom, kTo, "NoSuchLevel"), GameError);
    EXPECT_FALSE(PlayerGuide::isGuiding());
}

INSTANTIATE_TEST_SUITE_P(Art, PlayerGuideTest, ::testing::Values(kStandInArt, kLevelOneArt),
                         artName);

}  // namespace
}  // namespace kh::test
