/*
 * Drives single spots through catching, cleaning, pausing, resetting and taking turns. A typical
 * test registers a spot and a tool, presses the tool, carries it over the spot and lets the clock
 * run; the spot's clip then moves one frame per tick. Its state is read directly, its
 * announcements from the module's log. The catch takes a tick of its own, so a spot of n frames is
 * clean after n ticks: one to catch it and n - 1 to reach the last frame.
 */
#include "CureFixture.h"
#include "assets/SoundAssets.h"
#include "kit/api/GameError.h"
#include "modules/cure/CureItemProperty.h"
#include "modules/cure/CureItemStatus.h"
#include "property/effect/FlashEffectProperty.h"
#include "property/inner/PropertyManager.h"
#include "support/CaseName.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace kh::test {
namespace {

using ::testing::ElementsAre;

class CureItemTest : public CureFixture {
  protected:
    // A spot of `frames` frames at (100, 100) and a plain tool in the tray that cleans it.
    void makeScene(int frames, int spotFlags = 0) {
        item = spot("dirty1_1", frames, 100, 100, spotFlags);
        sponge = tool("tool1", 40, 440);
    }
    // Picks the tool up and holds it over the spot.
    void holdOverSpot() {
        press(*sponge);
        // Puts the tool's origin 10 units inside the 40 x 40 spot at (100, 100). The press has to
        // come first, since only a held tool follows the pointer.
        carryTo(110, 110);
    }
    // Both are set by makeScene; a test that registers its own spots leaves item null and has to
    // assign sponge before holdOverSpot.
    std::shared_ptr<CureItem> item;
    std::shared_ptr<ToolItem> sponge;
};

// Progress is the current frame over the frame count, so an untouched spot of four frames already
// stands at 1/4 and the first report, at frame 2, is 2/4. The last progress comes before the
// cleaned event.
TEST_F(CureItemTest, PlaysWhileHeldReportingFromTwoOverNToOneThenCleans) {
    makeScene(4);
    EXPECT_DOUBLE_EQ(item->cleanedProgress(), 0.25);
    holdOverSpot();
    ticks(1);
    EXPECT_EQ(item->status(), CureItemStatus::CLEANING);
    ticks(3);
    EXPECT_THAT(logOf({CureEvent::DIRTY_CLEANING_PROGRESS, CureEvent::DIRTY_CLEANED}),
                ElementsAre("dirtyCleaningProgress dirty1_1 - 0.500",
                            "dirtyCleaningProgress dirty1_1 - 0.750",
                            "dirtyCleaningProgress dirty1_1 - 1.000", "dirtyCleaned dirty1_1 -"));
    EXPECT_EQ(item->status(), CureItemStatus::CLEANED);
    EXPECT_EQ(item->cleanedTimes(), 1);
    EXPECT_EQ(item->ui()->currentFrame(), 4);
    EXPECT_FALSE(item->ui()->isPlaying());
    EXPECT_TRUE(item->cleaned());
    // Nothing more is reported once clean.
    const std::size_t before = log.size();
    ticks(5);
    EXPECT_EQ(logOf({CureEvent::DIRTY_CLEANING_PROGRESS}).size(), 3u);
    EXPECT_GE(log.size(), before);
}

TEST_F(CureItemTest, ReleasedMidwayKeepsItsFrameAndResumesFromThere) {
    makeScene(8);
    holdOverSpot();
    ticks(3);  // caught, then frames 2 and 3
    carryTo(300, 300);
    ticks(1);  // the check finds nothing and releases the spot
    EXPECT_EQ(item->status(), CureItemStatus::NORMAL);
    const int frame = item->ui()->currentFrame();
    // The clip moves before the tool checks its place, so the tick that lets the spot go still
    // brings frame 4.
    EXPECT_EQ(frame, 4);
    ticks(5);
    EXPECT_EQ(item->ui()->currentFrame(), frame);
    log.clear();
    carryTo(110, 110);
    // One tick to catch it again, one to reach frame 5: 5/8 = 0.625.
    ticks(2);
    EXPECT_THAT(logOf({CureEvent::DIRTY_CLEANING_PROGRESS}),
                ElementsAre("dirtyCleaningProgress dirty1_1 - 0.625"));
}

TEST_F(CureItemTest, AutoCleanGoesOnAfterTheToolLeavesAndTheToolReportsNoMore) {
    makeScene(8, CureItemProperty::AUTO_CLEAN_WHEN_CATCHED);
    holdOverSpot();
    ticks(2);
    release();
    ticks(1);
    EXPECT_EQ(item->status(), CureItemStatus::CLEANING);
    log.clear();
    ticks(2);  // the next drag has not begun: the tool still holds the spot
    press(*sponge);
    carryTo(300, 300);
    ticks(1);  // released: the tool lets go of it
    const std::size_t toolReports = logOf({CureEvent::TOOL_CLEANING_PROGRESS}).size();
    ticks(6);
    EXPECT_EQ(item->status(), CureItemStatus::CLEANED);
    // Frames 7 and 8 come after the tool let go, so the spot finishes but the tool's count of
    // reports stays as it was.
    EXPECT_EQ(logOf({CureEvent::TOOL_CLEANING_PROGRESS}).size(), toolReports);
    EXPECT_EQ(logOf({CureEvent::DIRTY_CLEANED}).size(), 1u);
}

// The spot rewinds before the module passes on its cleaned event, so a listener there reads the
// status normal and frame 1, not the finished clip. cleaned() holds at rest after the reset and
// turns false once a new cleaning is under way.
TEST_F(CureItemTest, ResetWhenCleanedCountsThenStandsAtFrameOneAgain) {
    makeScene(3, CureItemProperty::RESET_WHEN_CLEANED);
    std::string seenByOthers;
    module->addEventListener(CureEvent::DIRTY_CLEANED, [&](reel::Event&) {
        seenByOthers = item->status() + "@" + std::to_string(item->ui()->currentFrame());
    });
    holdOverSpot();
    ticks(3);
    EXPECT_EQ(seenByOthers, "normal@1");
    EXPECT_EQ(item->cleanedTimes(), 1);
    EXPECT_TRUE(item->cleaned());
    // Being cleaned again, it does not count as cleaned until done.
    release();
    press(*sponge);
    carryTo(110, 110);
    ticks(2);
    EXPECT_EQ(item->ui()->currentFrame(), 2);
    EXPECT_FALSE(item->cleaned());
    ticks(1);
    EXPECT_EQ(item->cleanedTimes(), 2);
    EXPECT_TRUE(item->cleaned());
}

// The reset comes at the press itself, before the tool is anywhere near the spot, and the module
// can then announce its completion a second time.
TEST_F(CureItemTest, ResetWhenAimedMakesACleanedSpotCleanableAtTheNextDrag) {
    makeScene(3, CureItemProperty::RESET_WHEN_AIMED);
    holdOverSpot();
    ticks(3);
    release();
    ASSERT_EQ(item->status(), CureItemStatus::CLEANED);
    EXPECT_EQ(logOf({CureEvent::MODULE_ALL_DIRTY_CLEANED}).size(), 1u);
    press(*sponge);
    EXPECT_EQ(item->status(), CureItemStatus::NORMAL);
    EXPECT_EQ(item->ui()->currentFrame(), 1);
    carryTo(110, 110);
    ticks(3);
    EXPECT_EQ(item->cleanedTimes(), 2);
    EXPECT_EQ(logOf({CureEvent::MODULE_ALL_DIRTY_CLEANED}).size(), 2u);
}

// Sends the spot a second catch by hand in mid-cleaning: the frame, the playing clip and the
// running stay check all have to survive it.
TEST_F(CureItemTest, ACatchOfASpotAlreadyCleaningChangesNothing) {
    makeScene(10, CureItemProperty::STOP_CLEAN_WHEN_STAY);
    holdOverSpot();
    ticks(3);
    const int frame = item->ui()->currentFrame();
    item->dispatchEvent(CureEvent(CureEvent::DIRTY_CATCHED, item, sponge));
    EXPECT_EQ(item->ui()->currentFrame(), frame);
    EXPECT_TRUE(item->ui()->isPlaying());
    EXPECT_TRUE(item->stayCheckRunning());
}

// A caught spot that pauses while the pointer rests: samples every 500 ms.
struct StayCase {
    double move;  // stage units between two samples
    bool plays;
};
class StayTest : public CureItemTest, public ::testing::WithParamInterface<StayCase> {};

// The 400 frames outlast the 102 ticks of this test, so a stopped clip means a pause and not a
// finished cleaning.
TEST_P(StayTest, APointerAtRestPausesTheCleaning) {
    makeScene(400, CureItemProperty::STOP_CLEAN_WHEN_STAY);
    holdOverSpot();
    ticks(1);
    ASSERT_TRUE(item->stayCheckRunning());
    ticks(50);  // the first sample: the pointer has not moved
    EXPECT_FALSE(item->ui()->isPlaying());
    const int paused = item->ui()->currentFrame();
    log.clear();
    ticks(10);
    EXPECT_TRUE(logOf({CureEvent::DIRTY_CLEANING_PROGRESS}).empty());
    EXPECT_EQ(item->ui()->currentFrame(), paused);

    // Even the largest move, to 122, keeps the tool's origin inside the spot, which spans 100 to
    // 140, so the tool does not let go and the distance moved decides.
    carryTo(110 + GetParam().move, 110);
    ticks(40);  // the next sample
    EXPECT_EQ(item->ui()->isPlaying(), GetParam().plays);
    EXPECT_EQ(!logOf({CureEvent::DIRTY_CLEANING_PROGRESS}).empty(), GetParam().plays);
    // Leaving the spot releases it and ends the check.
    carryTo(300, 300);
    ticks(1);
    EXPECT_FALSE(item->stayCheckRunning());
}

// Four units still count as rest and five as movement, which pins the threshold from both sides.
INSTANTIATE_TEST_SUITE_P(Moves, StayTest,
                         ::testing::Values(StayCase{4, false}, StayCase{5, true},
                                           StayCase{12, true}),
                         kh::test::caseNameBy(&StayCase::move));

// Two spots lie on the same place and take turns being shown. Cleaning b hides it and shows a at
// frame 1; cleaning a brings b back at frame 1, still counted as cleaned. The module completes
// only after both.
TEST_F(CureItemTest, PairedSpotsTakeTurns) {
    const auto b = spot("dirty1_1", 3, 100, 100);
    const auto a = spot("dirty1_2", 3, 100, 100);
    sponge = tool("tool1", 40, 440);
    a->setAvailableAfter(b);
    EXPECT_FALSE(a->available());
    EXPECT_FALSE(a->ui()->visible());
    // A hidden half counts as fully done, though it has never been cleaned.
    EXPECT_DOUBLE_EQ(a->cleanedProgress(), 1);

    holdOverSpot();
    ticks(3);
    EXPECT_FALSE(b->available());
    EXPECT_FALSE(b->ui()->visible());
    EXPECT_TRUE(a->available());
    EXPECT_EQ(a->ui()->currentFrame(), 1);
    EXPECT_TRUE(logOf({CureEvent::MODULE_ALL_DIRTY_CLEANED}).empty());

    ticks(4);  // the tool catches the shown half on the next tick
    EXPECT_TRUE(b->available());
    EXPECT_EQ(b->status(), CureItemStatus::CLEANED);
    EXPECT_EQ(b->ui()->currentFrame(), 1);
    EXPECT_FALSE(a->available());
    EXPECT_TRUE(a->cleaned());
    EXPECT_TRUE(b->cleaned());
    EXPECT_EQ(logOf({CureEvent::MODULE_ALL_DIRTY_CLEANED}).size(), 1u);
}

// A refused call must change nothing: after null the spot is still available, and after the second
// call b is still the predecessor.
TEST_F(CureItemTest, PairingRefusesNoneAndASecondPredecessor) {
    const auto a = spot("dirty1_1", 3, 100, 100);
    const auto b = spot("dirty1_2", 3, 200, 100);
    const auto c = spot("dirty1_3", 3, 300, 100);
    try {
        a->setAvailableAfter(nullptr);
        FAIL() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "不可以为空");
    }
    EXPECT_TRUE(a->available());
    a->setAvailableAfter(b);
    try {
        a->setAvailableAfter(c);
        FAIL() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "You can not reset this value!");
    }
    EXPECT_EQ(a->availablePredecessor(), b);
}

// The clip is back at frame 1 but the status stays cleaned, and the tool, still held over the
// spot, does not catch it again. The frame shown is therefore no sign of whether a spot needs
// cleaning.
TEST_F(CureItemTest, ShowingACleanedSpotAgainLeavesItCleanedSoToolsPassOver) {
    makeScene(3);
    holdOverSpot();
    ticks(3);
    item->setAvailable(false);
    item->setAvailable(true);
    EXPECT_TRUE(item->ui()->visible());
    EXPECT_EQ(item->ui()->currentFrame(), 1);
    EXPECT_EQ(item->status(), CureItemStatus::CLEANED);
    log.clear();
    ticks(5);
    EXPECT_TRUE(logOf({CureEvent::DIRTY_CATCHED}).empty());
    EXPECT_EQ(item->ui()->currentFrame(), 1);
}

// What a cleaning shows and plays, by the module's settings.
struct CleanedCase {
    bool effect;
    bool sound;
};
class CleanedPresentationTest : public CureItemTest,
                                public ::testing::WithParamInterface<CleanedCase> {};

TEST_P(CleanedPresentationTest, SparklesAndSoundsByTheModuleSettings) {
    module->showCleanedEffect = GetParam().effect;
    if (!GetParam().sound) module->cureItemCleanedSound = nullptr;
    // Takes the pick-up click out of the sounds counted below.
    module->toolItemClickSound = nullptr;
    makeScene(3);
    holdOverSpot();
    ticks(3);
    int flashes = 0;
    for (const auto& p : PropertyManager::getProperties(item->ui()))
        if (std::dynamic_pointer_cast<FlashEffectProperty>(p)) ++flashes;
    EXPECT_EQ(flashes, GetParam().effect ? 1 : 0);
    const auto sounds = played();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundAssets::effectSymbol(1)),
              GetParam().sound ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, CleanedPresentationTest,
                         ::testing::Values(CleanedCase{true, true}, CleanedCase{false, true},
                                           CleanedCase{true, false}, CleanedCase{false, false}),
                         [](const auto& c) {
                             return std::string(c.param.effect ? "Effect" : "NoEffect") +
                                    (c.param.sound ? "Sound" : "Silent");
                         });

}  // namespace
}  // namespace kh::test
