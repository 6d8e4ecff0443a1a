// The body-cleaning stage, played by pointer input on the drawn level-1 art.
#include "HeartLevelFixture.h"
#include "levels/heart/ConnectionPanel.h"
#include "levels/heart/DianjiBounce.h"
#include "levels/heart/HeartModule.h"
#include "levels/heart/PlayerGuide.h"
#include "levels/heart/RecordToolOver.h"
#include "modules/cure/CureItem.h"
#include "modules/cure/CureModule.h"
#include "modules/cure/ToolItem.h"
#include "modules/cure/ToolItemStatus.h"
#include "reel/display/MovieClip.h"

#include <gmock/gmock.h>

#include <cmath>

namespace kh::test {
namespace {

using ::testing::ElementsAre;
using Phase = HeartLevel::Phase;

class HeartBodyStageTest : public HeartLevelFixture {
  protected:
    void SetUp() override {
        HeartLevelFixture::SetUp();
        if (IsSkipped()) return;
        enterAndPassIntro();
        // The guide hand goes at the first press; let it leave before play.
        stage.pointerDown(1, 1);
        stage.pointerUp(1, 1);
        advance(1300);
    }

    reel::MovieClip& look(const char* name) { return *clipOf(*level->toolMc(), name); }
    reel::DisplayObject& trayChild(const char* name) { return *childOf(*level->toolMc(), name); }

    // Presses `object` in its middle and carries it so that its origin lands on `to`
    // (stage units); the pointer stays down.
    void pressAndCarry(const reel::DisplayObject& object, reel::Point to) {
        const reel::Point grip = middleOf(object);
        const reel::Point origin = onStage(object);
        stage.pointerDown(grip.x, grip.y);
        const reel::Point end{grip.x + to.x - origin.x, grip.y + to.y - origin.y};
        for (int step = 1; step <= 4; ++step) {
            stage.pointerMove(grip.x + (end.x - grip.x) * step / 4,
                              grip.y + (end.y - grip.y) * step / 4);
            advance(kTickMs);
        }
    }
    void release() {
        stage.pointerUp(stage.mouseX(), stage.mouseY());
        advance(kTickMs);
    }

    // Waits until the tray rests on the bottom edge showing `screen` (1 to 6).
    bool trayShows(int screen) {
        return advanceUntil(
            [&] {
                return std::abs(level->toolMc()->y() - H) < 1e-6 &&
                       std::abs(level->toolMc()->x() + (screen - 1) * W) < 1e-6 &&
                       !world.tweens.isTweening(level->toolMc().get());
            },
            5000);
    }

    // Cleans the first tool's spot with its free look.
    void finishFirstTool() {
        pressAndCarry(look("tool1_1"), onStage(*level->dirty1Mc()));
        ASSERT_TRUE(advanceUntil([&] { return !level->isDraggingTool1(); }, 3000));
        release();
    }

    // Cleans every spot of cure tool `n` by carrying the tool onto each in turn, as a
    // child would: press, carry, hold until the tool lets go or the spot is clean.
    void cleanWithTool(int n) {
        CureModule& cure = *level->cureModule();
        const std::shared_ptr<ToolItem> tool = cure.getToolItemByName("tool" + std::to_string(n));
        ASSERT_NE(tool, nullptr);
        const std::string prefix = "dirty" + std::to_string(n) + "_";
        for (const auto& [key, spot] : cure.cureItemMap()) {
            if (key.rfind(prefix, 0) != 0) continue;
            for (int attempt = 0; attempt < 5 && !spot->cleaned(); ++attempt) {
                ASSERT_TRUE(advanceUntil([&] {
                    return tool->ui()->visible() && tool->status() == ToolItemStatus::NORMAL &&
                           !world.tweens.isTweening(tool->ui().get());
                })) << key;
                pressAndCarry(*tool->ui(), onStage(*spot->ui()));
                advanceUntil([&] { return spot->cleaned(); }, 3000);
                release();
            }
            EXPECT_TRUE(spot->cleaned()) << key;
        }
    }

    // Wins the connection game by carrying each piece onto its place.
    void winConnectionGame() {
        const auto& panel = level->connectionPanel();
        ASSERT_NE(panel, nullptr);
        advance(700);  // the popup grows in
        const auto& pieces = *panel->dirtyToolMc()->asContainer();
        for (int k = 1; k <= 3; ++k) {
            reel::DisplayObject* piece = pieces.getChildByName("tool" + std::to_string(k));
            reel::DisplayObject* place = pieces.getChildByName("dirty" + std::to_string(k) + "_1");
            ASSERT_TRUE(piece && place) << k;
            pressAndCarry(*piece, onStage(*place));
            release();
            advance(800);
        }
    }
};

TEST_F(HeartBodyStageTest, TheFirstToolCleansItsSpotOnlyWhileHeldOverIt) {
    reel::MovieClip& free = look("tool1_1");
    reel::MovieClip& spot = *level->dirty1Mc();
    const reel::Point rest{free.x(), free.y()};

    pressAndCarry(free, onStage(spot));
    EXPECT_EQ(plays("QB207_heart_1_downbookl_fx"), 1);
    EXPECT_FALSE(look("tool1_2").visible());
    EXPECT_EQ(free.currentFrame(), HeartLevel::TOOL1_FRAME_OVER);
    ASSERT_NE(level->circleTip(), nullptr);
    EXPECT_EQ(level->circleTip()->parent(), &spot);
    advance(200);
    EXPECT_GT(level->toolPlate()->y(), level->toolPlateY());  // the plate slid down
    const int reached = spot.currentFrame();
    EXPECT_GT(reached, 1);

    // Off the spot: the spot stops and the look shows it is away.
    stage.pointerMove(stage.mouseX() - 150, stage.mouseY() - 150);
    advance(50);
    EXPECT_EQ(free.currentFrame(), HeartLevel::TOOL1_FRAME_AWAY);
    const int stopped = spot.currentFrame();
    advance(100);
    EXPECT_EQ(spot.currentFrame(), stopped);

    // Let go: the look comes back idle, both looks show, the spot keeps its frame.
    const std::shared_ptr<reel::DisplayObject> tip = level->circleTip();
    release();
    EXPECT_EQ(free.currentFrame(), HeartLevel::TOOL1_FRAME_IDLE);
    EXPECT_DOUBLE_EQ(free.x(), rest.x);
    EXPECT_DOUBLE_EQ(free.y(), rest.y);
    EXPECT_TRUE(look("tool1_2").visible());
    EXPECT_EQ(level->circleTip(), nullptr);
    EXPECT_EQ(tip->parent(), nullptr);
    advance(400);
    EXPECT_EQ(spot.currentFrame(), stopped);
    EXPECT_DOUBLE_EQ(level->toolPlate()->y(), level->toolPlateY());

    // The next drag goes on from there to the end.
    pressAndCarry(free, onStage(spot));
    EXPECT_GE(spot.currentFrame(), stopped);
    ASSERT_TRUE(advanceUntil([&] { return !level->isDraggingTool1(); }, 3000));
    EXPECT_EQ(spot.currentFrame(), spot.totalFrames());
    EXPECT_THAT(RecordToolOver::toolOverArr(), ElementsAre("tool1"));
    // The tray drops at once and comes back a screen on after a second.
    EXPECT_DOUBLE_EQ(level->toolMc()->y(), H + level->toolMcH());
    release();
    advance(900);
    EXPECT_DOUBLE_EQ(level->toolMc()->x(), 0);
    EXPECT_TRUE(trayShows(2));
}

TEST_F(HeartBodyStageTest, TheSecondLookIsUnlockedByItsFirstPressAndDraggedByTheNext) {
    reel::MovieClip& gated = look("tool1_2");
    reel::DisplayObject& badge = *childOf(gated, "getfree_mc");
    ASSERT_TRUE(badge.visible());

    tapOn(gated);
    advance(50);
    EXPECT_EQ(plays("QB207_heart_1_downbookl_fx"), 0);
    EXPECT_FALSE(level->isDraggingTool1());
    EXPECT_FALSE(badge.visible());
    EXPECT_EQ(gated.currentFrame(), HeartLevel::TOOL1_FRAME_IDLE);

    pressAndCarry(gated, onStage(*level->dirty1Mc()));
    EXPECT_TRUE(level->isDraggingTool1());
    EXPECT_EQ(level->tool1Name(), "tool1_2");
    EXPECT_EQ(plays("QB207_heart_1_downbookl_fx"), 1);
    EXPECT_FALSE(look("tool1_1").visible());
    release();
    EXPECT_TRUE(look("tool1_1").visible());
}

TEST_F(HeartBodyStageTest, ToolThreeIsEarnedInTheConnectionGameWhichCanBeGivenUpAndReopened) {
    finishFirstTool();
    ASSERT_TRUE(trayShows(2));
    cleanWithTool(2);
    ASSERT_TRUE(trayShows(3));
    const std::shared_ptr<ToolItem> tool3 = level->cureModule()->getToolItemByName("tool3");
    EXPECT_FALSE(tool3->ui()->visible());

    for (int round = 0; round < 2; ++round) {
        reel::DisplayObject& game = trayChild("tool3Game");
        ASSERT_TRUE(game.visible()) << round;
        tapOn(game);
        EXPECT_FALSE(game.visible());
        ASSERT_NE(level->connectionPanel(), nullptr);
        advance(700);
        tapOn(*level->connectionPanel()->closeBtn());
        advance(50);
        EXPECT_TRUE(game.visible()) << round;
        EXPECT_FALSE(tool3->ui()->visible());
        advance(700);
    }

    tapOn(trayChild("tool3Game"));
    winConnectionGame();
    EXPECT_TRUE(tool3->ui()->visible());
    EXPECT_FALSE(trayChild("tool3Game").visible());
}

TEST_F(HeartBodyStageTest, PlayedThroughItsSixToolsTheBodyStageHandsOverToTheHeartStage) {
    finishFirstTool();
    ASSERT_TRUE(trayShows(2));
    cleanWithTool(2);
    ASSERT_TRUE(trayShows(3));
    tapOn(trayChild("tool3Game"));
    winConnectionGame();
    cleanWithTool(3);
    ASSERT_TRUE(trayShows(4));
    cleanWithTool(4);
    ASSERT_TRUE(trayShows(5));
    cleanWithTool(5);
    ASSERT_TRUE(trayShows(6));
    EXPECT_EQ(level->heartModule(), nullptr);
    cleanWithTool(6);

    EXPECT_EQ(level->phase(), Phase::HeartStage);
    ASSERT_NE(level->heartModule(), nullptr);
    EXPECT_EQ(level->getChildIndex(level->heartModule().get()), level->numChildren() - 1);
    advance(2000);
    EXPECT_THAT(RecordToolOver::toolOverArr(),
                ElementsAre("tool1", "tool2", "tool3", "tool4", "tool5", "tool6"));
}

TEST_F(HeartBodyStageTest, ALevelTakenOffTheStageMidDragLeavesTheStageAlone) {
    pressAndCarry(look("tool1_1"), onStage(*level->dirty1Mc()));
    ASSERT_TRUE(level->isDraggingTool1());
    holder->removeChild(level.get());
    EXPECT_FALSE(level->isDraggingTool1());
    EXPECT_EQ(stage.dragTarget(), nullptr);
    const int shocks = level->dianjiInt();
    const reel::Point eye{level->eye_right()->x(), level->eye_right()->y()};

    // Nothing on the stage reaches the level any more, and nothing breaks.
    stage.pointerMove(10, 10);
    stage.pointerUp(10, 10);
    stage.dispatchEvent(DianjiBounce::DIANJI);
    advance(500);
    EXPECT_EQ(level->dianjiInt(), shocks);
    EXPECT_DOUBLE_EQ(level->eye_right()->x(), eye.x);
    EXPECT_DOUBLE_EQ(level->eye_right()->y(), eye.y);
    level.reset();
    stage.pointerMove(20, 20);
    stage.dispatchEvent(DianjiBounce::DIANJI);
    advance(500);
}

}  // namespace
}  // namespace kh::test
