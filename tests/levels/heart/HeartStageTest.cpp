/*
 * Plays the heart stage the way a child would, with presses, drags and releases on a stepped
 * clock, and checks what the stage shows, records and reports. Tools 7 to 11 come one to a tray
 * screen, and cleaning with the last of them opens the insecticidal panel, whose win leads to
 * HEART_OVER. The helpers chain along that path: playToTool11 uses finishTool9 and stops at the
 * open panel, and winPanel carries on from there. The tests stop at different points of the path
 * to look at the gate of tool 9, giving up, quitting, the record popup and removal in mid-play.
 */
#include "HeartStageFixture.h"
#include "game/GameEvent.h"
#include "kit/api/GameError.h"
#include "kit/api/HostCommand.h"
#include "levels/heart/InsecticidalPanel.h"
#include "levels/heart/RecordToolOver.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureItem.h"
#include "modules/cure/CureModule.h"
#include "modules/cure/ToolItem.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/MovieClip.h"

#include <algorithm>
#include <iostream>

namespace kh::test {
namespace {

class HeartStageTest : public HeartStageFixture {
  protected:
    // The tray's plate, down (a tool in use) or back in place.
    bool plateDown() const { return heart->toolPlate()->y() > heart->toolPlateY() + 0.5; }
    // Tool 9 by either look, from the press to the last frame of its spot.
    void finishTool9(const std::string& look) {
        reel::MovieClip& t = trayClip(look);
        // One press is enough for tool9_1. The first press on tool9_2 is spent on its gate, so a
        // caller passing that look has to tap it beforehand.
        pressOn(t);
        carryOnto(t, heartSpot(look == "tool9_1" ? "dirty9_1" : "dirty9_2"));
        release();
        // Long enough for the spot to run out and for the next tray screen to come up: the
        // touched-tool test below allows about 1050 ms for the first and 1200 ms for the second.
        advance(2500);
    }
    // Plays the stage from its start up to the open insecticidal panel.
    void playToTool11() {
        // The order is that of the tray, screen 0 for tool 7 up to screen 4 for tool 11; a tool
        // can only be picked up when its screen has come.
        cleanWith("tool7", {"dirty7_1", "dirty7_2"});
        cleanWith("tool8", {"dirty8_1", "dirty8_2"});
        finishTool9("tool9_1");
        cleanWith("tool10", {"dirty10_1"});
        cleanWith("tool11", {"dirty11_1"});
    }
    // Sweeps both sprays of the open panel over every insect (the ad gate of the second
    // taken first) and lets the 800 ms wait run out.
    void winPanel() {
        // Needs an open panel, since the pointer is dereferenced at once: playToTool11, or another
        // cleaning with tool 11, must come first.
        InsecticidalPanel& panel = *heart->insecticidalPanel();
        for (const std::string spray : {"tool1", "tool2"}) {
            reel::DisplayObject& s = *panel.PanelTools()->getChildByName(spray);
            if (spray == "tool2") tapOn(s);
            pressOn(s);
            advance(50);
            for (const auto& insect : panel.PanelDirtys()->children()) {
                // Matches names that start with the spray's own prefix: "tool1" gives "1" and so
                // "dirty1_". The closing underscore keeps a longer number such as "dirty10_" from
                // matching.
                if (insect->name().rfind("dirty" + spray.substr(4) + "_", 0) == 0)
                    carryOnto(s, *insect);
            }
            release();
            // After the second spray this adds to the 900 ms below, 1500 ms in all from the last
            // release. The 800 ms wait fits in as long as the last insect has vanished within 700
            // ms.
            advance(600);
        }
        // The last insect vanishes, then the panel waits before it reports.
        advance(900);
    }
    // Counted, not just flagged, so that a stage ending twice shows up as 2. Each test starts from
    // 0 because the test framework builds a new fixture object for it.
    int heartOvers = 0;
    void countHeartOver() {
        heart->addEventListener(HeartModule::HEART_OVER, [this](reel::Event&) { ++heartOvers; });
    }
};

TEST_F(HeartStageTest, LaysItsArtInOrderAndBringsTheTrayUpAfterOnePointFiveSeconds) {
    // Passing false leaves the tray still below the screen, so that its entrance can be timed
    // here.
    open(false);
    const auto& kids = heart->children();
    // An ASSERT, because the reads up to kids[6] below would run past the end of a shorter list.
    ASSERT_GE(kids.size(), 7u);
    EXPECT_EQ(kids[1], heart->heartMc());
    EXPECT_EQ(kids[3], heart->toolMc());
    EXPECT_EQ(kids[4], heart->homeBtn());
    EXPECT_EQ(kids[5], heart->appStoreButton());
    EXPECT_EQ(kids[6], heart->recordIcon());
    EXPECT_FALSE(vessel().visible());
    // Five screens side by side, each as wide as the 375-unit stage, one for each of the tools 7
    // to 11.
    EXPECT_NEAR(heart->toolMc()->width(), 5 * 375, 1e-6);
    EXPECT_NEAR(heart->heartMc()->x(), 187.5, 1e-9);
    EXPECT_NEAR(heart->heartMc()->y(), 256, 1e-9);
    EXPECT_NEAR(heart->toolMc()->y(), 512 + heart->toolMcH(), 1e-6);

    // The two steps bracket the arrival: at 1400 ms the tray is still below the bottom edge at
    // 512, at 1600 ms it is up.
    advance(1400);
    EXPECT_GT(heart->toolMc()->y(), 512 + 1e-3);
    advance(200);
    EXPECT_TRUE(trayUp());
    EXPECT_EQ(trayScreen(), 0);
    // The corner buttons mirror each other below the top edge.
    EXPECT_GT(heart->homeBtn()->x(), 375 / 2.0);
    EXPECT_LT(heart->recordIcon()->x(), 375 / 2.0);
    EXPECT_GT(heart->appStoreButton()->y(), heart->homeBtn()->y());
}

TEST_F(HeartStageTest, EachCureToolRecordsItselfAndMovesTheTrayOnAfterOneSecond) {
    open();
    // Only one of the tool's two spots is cleaned, which must neither record the tool nor move the
    // tray.
    cleanWith("tool7", {"dirty7_1"});
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(trayScreen(), 0);

    reel::DisplayObject& tool = trayChild("tool7");
    std::vector<std::string> statuses;
    // Attached after the first spot is done, so the list holds the second pick-up alone.
    heart->cureModule().addEventListener(CureEvent::TOOL_STATUS_CHANGE, [&](reel::Event& e) {
        statuses.push_back(static_cast<CureEvent&>(e).toolItem()->status());
    });
    pressOn(tool);
    advance(50);
    EXPECT_TRUE(plateDown());
    carryOnto(tool, heartSpot("dirty7_2"));
    release();
    // Tools 7 and 8 bring the plate back with the release of the catch.
    EXPECT_EQ(statuses, (std::vector<std::string>{"dragging", "normal"}));
    advance(400);
    EXPECT_FALSE(plateDown());
    // 1400 ms after the release the one-second wait is over but the tray is still between two
    // screens, which is what the checks below catch.
    advance(1000);
    EXPECT_EQ(records(), (std::vector<std::string>{"tool7"}));
    // Hidden below, then the next screen slides up.
    EXPECT_FALSE(trayUp());
    advance(1200);
    EXPECT_EQ(trayScreen(), 1);
    EXPECT_TRUE(trayUp());

    cleanWith("tool8", {"dirty8_1", "dirty8_2"});
    advance(1200);
    EXPECT_EQ(records(), (std::vector<std::string>{"tool7", "tool8"}));
    EXPECT_EQ(trayScreen(), 2);
}

TEST_F(HeartStageTest, TheGatedLookOfToolNineDragsOnlyFromTheSecondPress) {
    open();
    cleanWith("tool7", {"dirty7_1", "dirty7_2"});
    cleanWith("tool8", {"dirty8_1", "dirty8_2"});
    advance(1200);
    ASSERT_EQ(trayScreen(), 2);

    reel::MovieClip& gated = trayClip("tool9_2");
    reel::DisplayObject& badge = *gated.getChildByName("getfree_mc");
    // Drops the sounds of tools 7 and 8, so that what is heard next comes from the presses on tool
    // 9.
    sound.clearLog();
    tapOn(gated);
    advance(50);
    EXPECT_FALSE(heart->isCheckingTool9());
    EXPECT_FALSE(badge.visible());
    EXPECT_EQ(gated.currentFrame(), HeartModule::TOOL9_FRAME_UNLOCKED);
    // The pick-up sound tells a drag from a press that only takes the gate: no such name may
    // appear now, while the second press must play it.
    for (const std::string& name : played()) EXPECT_EQ(name.find("downbookl"), std::string::npos);

    pressOn(gated);
    EXPECT_TRUE(heart->isCheckingTool9());
    EXPECT_EQ(heart->downMc().get(), &gated);
    EXPECT_EQ(gated.currentFrame(), HeartModule::TOOL9_FRAME_AWAY);
    const std::vector<std::string> heard = played();
    EXPECT_NE(std::find(heard.begin(), heard.end(), std::string(kLevel) + "_downbookl_fx"),
              heard.end());
    release();
}

TEST_F(HeartStageTest, EachLookOfToolNineShowsItsOwnSpotAndARealeaseBeforeTheTouchPutsItBack) {
    open();
    cleanWith("tool7", {"dirty7_1", "dirty7_2"});
    cleanWith("tool8", {"dirty8_1", "dirty8_2"});
    advance(1200);
    reel::MovieClip& free = trayClip("tool9_1");
    reel::MovieClip& gated = trayClip("tool9_2");
    // A copy taken before any press; the clip itself moves with the pointer, so its position could
    // not be compared with later.
    const reel::Point home{gated.x(), gated.y()};
    // Spends the gate, so that the next press is a real pick-up.
    tapOn(gated);

    pressOn(gated);
    EXPECT_FALSE(free.visible());
    EXPECT_TRUE(heartSpot("dirty9_2").visible());
    EXPECT_FALSE(heartSpot("dirty9_1").visible());
    EXPECT_EQ(heart->dirty1Mc().get(), &heartSpot("dirty9_2"));
    ASSERT_NE(heart->circleTip(), nullptr);
    EXPECT_EQ(heart->circleTip()->parent(), &heartSpot("dirty9_2"));
    // Moves the tool off its place but not onto the spot, so the release below counts as giving up
    // before the touch.
    stage.pointerMove(stage.mouseX() + 30, stage.mouseY() - 40);
    advance(30);
    release();
    advance(30);
    EXPECT_FALSE(heart->isCheckingTool9());
    EXPECT_TRUE(free.visible());
    EXPECT_EQ(gated.currentFrame(), HeartModule::TOOL9_FRAME_AWAY);
    EXPECT_DOUBLE_EQ(gated.x(), home.x);
    EXPECT_DOUBLE_EQ(gated.y(), home.y);
    EXPECT_EQ(heart->circleTip(), nullptr);
    EXPECT_EQ(heartSpot("dirty9_2").currentFrame(), 1);

    // The other look swaps the spots back; the spot of the look not chosen stays hidden.
    pressOn(free);
    EXPECT_TRUE(heartSpot("dirty9_1").visible());
    EXPECT_FALSE(heartSpot("dirty9_2").visible());
    release();
    EXPECT_FALSE(heartSpot("dirty9_2").visible());
    // The two are tools 7 and 8: neither abandoned pick-up of tool 9 has added a record.
    EXPECT_TRUE(records().size() == 2);
}

TEST_F(HeartStageTest, ToolNineOnceTouchedLeavesTheSpotToPlayToItsEndAlone) {
    open();
    cleanWith("tool7", {"dirty7_1", "dirty7_2"});
    cleanWith("tool8", {"dirty8_1", "dirty8_2"});
    advance(1200);
    reel::MovieClip& look = trayClip("tool9_1");
    reel::MovieClip& spot = heartSpot("dirty9_1");
    pressOn(look);
    // Off the spot: the away frame, the spot still.
    stage.pointerMove(stage.mouseX() + 5, stage.mouseY() - 5);
    advance(30);
    EXPECT_EQ(look.currentFrame(), HeartModule::TOOL9_FRAME_AWAY);
    EXPECT_EQ(spot.currentFrame(), 1);

    carryOnto(look, spot);
    EXPECT_FALSE(look.visible());
    EXPECT_FALSE(heartSpot("dirty8_1").visible());
    EXPECT_FALSE(heartSpot("dirty8_2").visible());
    // The tray takes no presses while the spot plays, so no other tool can be picked up before
    // this one has finished.
    EXPECT_FALSE(heart->toolMc()->mouseEnabled());
    // Read before the release, so that a higher frame afterwards proves the spot runs without the
    // pointer.
    const int reached = spot.currentFrame();
    EXPECT_GT(reached, 1);

    // Lifting the pointer changes nothing: the spot plays on, nothing is recorded yet.
    release();
    stage.pointerMove(10, 10);
    advance(50);
    EXPECT_TRUE(heart->isCheckingTool9());
    EXPECT_GT(spot.currentFrame(), reached);
    EXPECT_EQ(std::count(records().begin(), records().end(), "tool9"), 0);

    advance(1000);
    EXPECT_EQ(spot.currentFrame(), spot.totalFrames());
    EXPECT_FALSE(spot.isPlaying());
    EXPECT_FALSE(heart->isCheckingTool9());
    EXPECT_TRUE(look.visible());
    EXPECT_TRUE(heart->toolMc()->mouseEnabled());
    EXPECT_EQ(records().back(), "tool9");
    advance(1200);
    EXPECT_EQ(trayScreen(), 3);
    EXPECT_TRUE(trayUp());
}

TEST_F(HeartStageTest, ToolTenRevealsTheVesselAndClearsTheOldSpots) {
    open();
    cleanWith("tool7", {"dirty7_1", "dirty7_2"});
    cleanWith("tool8", {"dirty8_1", "dirty8_2"});
    finishTool9("tool9_1");
    // Still showing after tool 9 is done, so its disappearance further down is the work of tool
    // 10.
    EXPECT_TRUE(heartSpot("dirty9_1").visible());
    EXPECT_FALSE(vessel().visible());
    reel::DisplayObject& tool = trayChild("tool10");
    pressOn(tool);
    advance(50);
    carryOnto(tool, heartSpot("dirty10_1"));
    release();
    // Hidden while its spot cleans: the plate stays down until the tool shows again.
    advance(60);
    EXPECT_FALSE(tool.visible());
    EXPECT_TRUE(plateDown());
    advance(2500);
    EXPECT_FALSE(plateDown());
    EXPECT_TRUE(vessel().visible());
    // The spots of tool 8 are left out because touching the spot of tool 9 has already hidden
    // them.
    for (const char* spot : {"dirty10_1", "dirty7_1", "dirty7_2", "dirty9_1"})
        EXPECT_FALSE(heartSpot(spot).visible()) << spot;
    EXPECT_TRUE(heartSpot("dirty11_1").visible());
    EXPECT_EQ(records().back(), "tool10");
    advance(1200);
    EXPECT_EQ(trayScreen(), 4);
}

TEST_F(HeartStageTest, WinningTheInsecticidalPanelEndsTheStageTwelveHundredMillisecondsLater) {
    open();
    countHeartOver();
    playToTool11();
    ASSERT_NE(heart->insecticidalPanel(), nullptr);
    // The controller hangs in the heart module, while the art it drives is shown by the popup in a
    // wrapper directly on the stage.
    EXPECT_EQ(heart->insecticidalPanel()->parent(), heart.get());
    // The panel's art shows as the popup, on top of the whole stage.
    const auto popup = std::dynamic_pointer_cast<PopupProperty>(
        PropertyManager::getProperty(InsecticidalPanel::POPUP_KEY));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->panel(), heart->insecticidalPanel()->tool8Panel());
    ASSERT_NE(popup->wrapper(), nullptr);
    EXPECT_EQ(popup->wrapper()->parent(), &stage);
    EXPECT_EQ(stage.getChildIndex(popup->wrapper().get()), stage.numChildren() - 1);
    EXPECT_EQ(records().back(), "tool11");
    // Every tool is done, yet the stage has not ended: only the panel ends it.
    advance(3000);
    EXPECT_EQ(heartOvers, 0);

    // -1 stands for "not yet"; the ASSERT after the win stops the test if the panel never
    // reported, before the difference is taken.
    double wonAt = -1, overAt = -1;
    heart->insecticidalPanel()->addEventListener(
        InsecticidalPanel::PANEL_OVER, [&](reel::Event&) { wonAt = world.clock.nowMs(); });
    heart->addEventListener(HeartModule::HEART_OVER,
                            [&](reel::Event&) { overAt = world.clock.nowMs(); });
    winPanel();
    ASSERT_GE(wonAt, 0);
    EXPECT_FALSE(heartSpot("dirty11_1").visible());
    advance(1300);
    EXPECT_EQ(heartOvers, 1);
    // The clock moves in ticks, so the delay can be off by up to one tick.
    EXPECT_NEAR(overAt - wonAt, HeartModule::HEART_OVER_DELAY_MS, kTickMs);
    auto* beat = heart->heartMc()->getChildByName("heart")->asMovieClip();
    EXPECT_EQ(beat->currentFrame(), 1);
    EXPECT_FALSE(beat->isPlaying());
    advance(3000);
    EXPECT_EQ(heartOvers, 1);
}

TEST_F(HeartStageTest, GivingUpThePanelOffersToolElevenAgainAndItCanBePlayedAgain) {
    open();
    countHeartOver();
    playToTool11();
    advance(1000);
    // This copy keeps the closed panel alive. The later comparison with the new panel depends on
    // it, as a freed object's address could be used again.
    std::shared_ptr<InsecticidalPanel> first = heart->insecticidalPanel();
    tapOn(*first->closeBtn());
    advance(400);
    // Cleaning the spot had recorded tool 11; closing the panel takes that record back, so the
    // tool counts as unused.
    EXPECT_EQ(std::count(records().begin(), records().end(), "tool11"), 0);
    EXPECT_TRUE(heartSpot("dirty11_1").visible());
    EXPECT_EQ(heartSpot("dirty11_1").currentFrame(), 1);
    advance(600);
    EXPECT_EQ(trayScreen(), 4);
    EXPECT_TRUE(trayUp());
    EXPECT_FALSE(plateDown());

    // The next pick-up aims at the spot, resets it, and cleaning it opens a new panel.
    cleanWith("tool11", {"dirty11_1"});
    ASSERT_NE(heart->insecticidalPanel(), first);
    EXPECT_EQ(records().back(), "tool11");
    winPanel();
    advance(1300);
    EXPECT_EQ(heartOvers, 1);
}

TEST_F(HeartStageTest, TheHomeButtonQuitsOnceAfterTheAdvertAndSevenHundredMilliseconds) {
    open();
    cleanWith("tool7", {"dirty7_1", "dirty7_2"});
    // Makes the emptiness check after the click meaningful: there must be a record for quitting to
    // clear.
    ASSERT_FALSE(records().empty());
    int quits = 0;
    level->addEventListener(GameEvent::LEVEL_QUIT, [&](reel::Event&) { ++quits; });
    calls.clear();

    tapOn(*heart->homeBtn());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(callCount(HostCommand::SHOW_SCENE_CHANGE_AD), 1);
    advance(300);
    // The second click falls inside the 700 ms wait. It must not restart it: nothing has quit at
    // about 680 ms, and the level quits by 710 ms, not 700 ms after this click.
    tapOn(*heart->homeBtn());
    advance(380);
    EXPECT_EQ(quits, 0);
    advance(30);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(callCount(HostCommand::SHOW_SCENE_CHANGE_AD), 1);
    const std::vector<std::string> keys = tracked();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), std::string(kLevel) + "/LEVEL_QUIT"), 1);
    // Long past the time a second timer, started by the second click, would have run out.
    advance(2000);
    EXPECT_EQ(quits, 1);
}

TEST_F(HeartStageTest, TheRecordIconOpensTheRecordPanel) {
    open();
    cleanWith("tool7", {"dirty7_1", "dirty7_2"});
    advance(1500);
    sound.clearLog();
    tapOn(*heart->recordIcon());
    const auto popup = std::dynamic_pointer_cast<PopupProperty>(
        PropertyManager::getProperty(RecordToolOver::POPUP_KEY));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->wrapper(), nullptr);
    EXPECT_EQ(popup->wrapper()->parent(), &stage) << "over the whole stage";
    // The panel marks the one tool used so far as done, and no other.
    const auto* panel = popup->panel()->asContainer();
    ASSERT_NE(panel, nullptr);
    for (int tool = 1; tool <= 11; ++tool) {
        const std::string name = "record_" + std::to_string(tool);
        auto* record = dynamic_cast<reel::MovieClip*>(panel->getChildByName(name));
        // A number without a movie clip of that name gives a null pointer here and is passed over.
        if (!record) continue;
        EXPECT_EQ(record->currentFrame() == RecordToolOver::FINISHED_FRAME, tool == 7) << name;
    }
    const std::vector<std::string> heard = played();
    EXPECT_NE(std::find(heard.begin(), heard.end(),
                        std::string(kLevel) + RecordToolOver::OPEN_SOUND_SUFFIX),
              heard.end())
        << "the panel opens with its sound";
}

TEST_F(HeartStageTest, RemovedFromTheLevelItStopsWaitingToEnd) {
    open();
    countHeartOver();
    playToTool11();
    winPanel();
    // winPanel returns at most 700 ms after the win, so the 1200 ms wait is still running when the
    // stage is removed. The fixture's own pointer keeps the module alive for the checks after
    // that.
    level->removeChild(heart.get());
    EXPECT_TRUE(heart->disposed());
    advance(2000);
    EXPECT_EQ(heartOvers, 0);
}

TEST_F(HeartStageTest, EndedWhileTheSprayingPopupIsOpenItTakesThePopupAlong) {
    open();
    playToTool11();
    ASSERT_NE(PropertyManager::getProperty(InsecticidalPanel::POPUP_KEY), nullptr);
    level->removeChild(heart.get());
    // Checked before the clock moves: the popup must be deregistered by the removal itself, not by
    // a later tick.
    EXPECT_EQ(PropertyManager::getProperty(InsecticidalPanel::POPUP_KEY), nullptr);
    advance(1000);
    // One child left means that the popup's wrapper has gone from the stage too, not just its
    // entry in the manager.
    EXPECT_EQ(stage.numChildren(), 1);
}

TEST_F(HeartStageTest, ArtMissingAPartIsAClearError) {
    // The module is built directly, without open(), after its art has been unloaded. The
    // constructor itself has to throw, and make_shared passes the exception on.
    art.unloadAll();
    EXPECT_THROW(std::make_shared<HeartModule>("QB207_heart_9"), GameError);
}

}  // namespace
}  // namespace kh::test
