/*
 * Exercises the tool's side of a cleaning: what counts as being over a spot, what a catch does to
 * the tool by its flags, when it returns to the tray or becomes unavailable, and which hints it
 * shows. Tests press the tool, move the pointer and run the clock, since the tool looks for a spot
 * on a tick and not when the pointer moves. The outcome is read from the tool's art and status and
 * from the log of the module's announcements.
 */
#include "CureFixture.h"
#include "assets/SoundAssets.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "manager/TipManager.h"
#include "modules/cure/CureItemProperty.h"
#include "modules/cure/CureItemStatus.h"
#include "modules/cure/MCToolItem.h"
#include "modules/cure/ToolItemProperty.h"
#include "modules/cure/ToolItemStatus.h"
#include "property/core/DragableProperty.h"
#include "property/inner/PropertyManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace kh::test {
namespace {

using ::testing::ElementsAre;

class ToolItemTest : public CureFixture {
  protected:
    // Whether the drag behaviour is attached to the tool's art.
    static bool attached(const ToolItem& t) {
        for (const auto& p : PropertyManager::getProperties(t.ui()))
            if (p == t.dragableProperty()) return true;
        return false;
    }
    // A shown hint picture of that name on the stage.
    reel::DisplayObject* tipOnStage(const std::string& name) const {
        // Hints are named by tool key and spot key, as in tool1:dirty1_1, and are looked up among
        // the stage's own children, not in the scene.
        return stage.getChildByName(name);
    }
    std::vector<std::string> statuses() const { return logOf({CureEvent::TOOL_STATUS_CHANGE}); }
};

// What decides whether the tool is over a spot: its hit area's box, or its origin.
struct HitCase {
    const char* label;
    bool withHit;
    double hitX, hitY;  // the hit area within the tool
    double atX, atY;    // where the tool's origin is carried
    bool catches;
};
class ToolHitTest : public ToolItemTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(ToolHitTest, CatchesByHitAreaBoxOrByOrigin) {
    const HitCase& c = GetParam();
    const auto item = spot("dirty1_1", 5, 100, 100);
    const auto t =
        module->addToolItemUI(toolArt("tool1", 40, 440, false, c.withHit, c.hitX, c.hitY));
    EXPECT_EQ(t->hitMC() != nullptr, c.withHit);
    press(*t);
    carryTo(c.atX, c.atY);
    ticks(1);
    EXPECT_EQ(t->currentCureItem() == item, c.catches);
    EXPECT_EQ(t->status(), c.catches ? ToolItemStatus::CLEANING : ToolItemStatus::DRAGGING);
    EXPECT_EQ(item->status(), c.catches ? CureItemStatus::CLEANING : CureItemStatus::NORMAL);
}

// The spot spans 100 to 140. Without a hit area a tool at 90 reaches to 110 and overlaps it, but
// its origin is outside and nothing is caught. A hit area at 14 then lies at 104 to 110 and
// catches; at 0 it ends at 96 and does not. With the origin inside at 110, a hit area at -30 lies
// at 80 to 86 and still prevents the catch: once there is one, the origin no longer counts.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ToolHitTest,
    ::testing::Values(HitCase{"OriginInside", false, 0, 0, 110, 110, true},
                      HitCase{"OriginOutsideBodyOverlapping", false, 0, 0, 90, 90, false},
                      HitCase{"HitAreaTouching", true, 14, 14, 90, 90, true},
                      HitCase{"HitAreaApart", true, 0, 0, 90, 90, false},
                      HitCase{"HitAreaApartOriginInside", true, -30, -30, 110, 110, false}),
    [](const auto& tc) { return std::string(tc.param.label); });

// The spots are registered against their numbering, so the result can only come from the order of
// registration.
TEST_F(ToolItemTest, OfTwoOverlappingTargetsTheEarlierRegisteredIsCaught) {
    const auto first = spot("dirty1_2", 5, 100, 100);
    const auto second = spot("dirty1_1", 5, 100, 100);
    const auto t = tool("tool1", 40, 440);
    ASSERT_EQ(t->targetCureItems()->front(), first);
    press(*t);
    carryTo(110, 110);
    ticks(1);
    EXPECT_EQ(t->currentCureItem(), first);
    EXPECT_EQ(second->status(), CureItemStatus::NORMAL);
}

// What a catch does to the tool, by its flags.
struct CatchCase {
    const char* label;
    int flags;
    std::vector<std::string> statuses;  // announced from the press to just after the catch
    bool onScene;
    bool visible;
    bool back;  // at the tray again
    bool stillDragging;
    bool dragAttached;
};
class ToolCatchTest : public ToolItemTest, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(ToolCatchTest, ACatchActsByTheFlags) {
    const CatchCase& c = GetParam();
    const auto item = spot("dirty1_1", 30, 100, 100);
    const auto t = tool("tool1", 40, 440, c.flags);
    log.clear();
    press(*t);
    carryTo(110, 110);
    ticks(1);
    EXPECT_EQ(statuses(), c.statuses);
    EXPECT_EQ(t->ui()->parent() == scene.get(), c.onScene);
    EXPECT_EQ(t->ui()->visible(), c.visible);
    EXPECT_EQ(t->ui()->x() == 40 && t->ui()->y() == 440, c.back);
    EXPECT_EQ(t->isDragging(), c.stillDragging);
    EXPECT_EQ(attached(*t), c.dragAttached);
    // Whatever the tool did, the spot it caught goes on cleaning.
    EXPECT_EQ(t->currentCureItem(), item);
    EXPECT_EQ(item->status(), CureItemStatus::CLEANING);
}

const std::vector<std::string> kDragThenClean = {"toolStatusChange - tool1 dragging",
                                                 "toolStatusChange - tool1 cleaning"};
// A tool that leaves or returns at the catch goes straight from dragging to normal and never
// announces cleaning.
const std::vector<std::string> kDragThenNormal = {"toolStatusChange - tool1 dragging",
                                                  "toolStatusChange - tool1 normal"};
const std::vector<std::string> kDragThenHidden = {"toolStatusChange - tool1 dragging",
                                                  "toolStatusChange - tool1 normal hidden"};

// The row without flags is the only one where the tool stays in the hand. Disappearing takes the
// art out of the scene but leaves it visible; hiding does the reverse and also sends the tool to
// the tray. Tools that go back or hide keep their drag behaviour, those that disappear or shrink
// lose it. With several flags, disappearing wins over shrinking, and shrinking over going back.
INSTANTIATE_TEST_SUITE_P(
    Flags, ToolCatchTest,
    ::testing::Values(CatchCase{"None", 0, kDragThenClean, true, true, false, true, true},
                      CatchCase{"Disapear", ToolItemProperty::DISAPEAR_WHEN_CATCHED,
                                kDragThenNormal, false, true, false, false, false},
                      CatchCase{"ZoomOut", ToolItemProperty::ZOOM_OUT_WHEN_CATCHED, kDragThenNormal,
                                true, true, false, false, false},
                      CatchCase{"GoBack", ToolItemProperty::GO_BACK_WHEN_CATCHED, kDragThenNormal,
                                true, true, true, false, true},
                      CatchCase{"Hide", ToolItemProperty::HIDE_UNTILL_CLEANED_WHEN_CATCHED,
                                kDragThenHidden, true, false, true, false, true},
                      CatchCase{"HideAndUnavailableWhenAllCleaned", 40, kDragThenHidden, true,
                                false, true, false, true},
                      CatchCase{"DisapearWinsOverZoomAndGoBack",
                                ToolItemProperty::DISAPEAR_WHEN_CATCHED |
                                    ToolItemProperty::ZOOM_OUT_WHEN_CATCHED |
                                    ToolItemProperty::GO_BACK_WHEN_CATCHED,
                                kDragThenNormal, false, true, false, false, false},
                      CatchCase{"ZoomWinsOverGoBack",
                                ToolItemProperty::ZOOM_OUT_WHEN_CATCHED |
                                    ToolItemProperty::GO_BACK_WHEN_CATCHED,
                                kDragThenNormal, true, true, false, false, false}),
    [](const auto& tc) { return std::string(tc.param.label); });

TEST_F(ToolItemTest, ZoomOutShrinksOntoTheSpotAndLeaves) {
    spot("dirty1_1", 90, 100, 100);
    const auto t = tool("tool1", 40, 440, ToolItemProperty::ZOOM_OUT_WHEN_CATCHED);
    press(*t);
    carryTo(110, 110);
    ticks(1);
    // After 26 ticks in all the tool is still in the scene and partly transparent; after 52 it is
    // gone, with its origin on the spot's own at (100, 100). The 90 frames keep the spot from
    // finishing meanwhile.
    ticks(25);
    EXPECT_EQ(t->ui()->parent(), scene.get());
    EXPECT_GT(t->ui()->alpha(), 0);
    EXPECT_LT(t->ui()->alpha(), 1);
    ticks(26);
    EXPECT_EQ(t->ui()->parent(), nullptr);
    EXPECT_DOUBLE_EQ(t->ui()->x(), 100);
    EXPECT_DOUBLE_EQ(t->ui()->y(), 100);
    EXPECT_DOUBLE_EQ(t->ui()->alpha(), 0);
    EXPECT_NEAR(t->ui()->width(), 0, 1e-9);
    // Gone for good: a new link pass does not make it draggable again.
    spot("dirty1_2", 4, 200, 100);
    EXPECT_FALSE(attached(*t));
}

// The order differs from an ordinary catch: the status, already normal and hidden, is announced
// before the change of spot.
TEST_F(ToolItemTest, HiddenToolAnnouncesCatchThenNormalThenChangeAndFadesInWhenClean) {
    const auto item = spot("dirty1_1", 4, 100, 100);
    const auto t = tool("tool1", 40, 440, ToolItemProperty::HIDE_UNTILL_CLEANED_WHEN_CATCHED);
    press(*t);
    carryTo(110, 110);
    log.clear();
    ticks(1);
    EXPECT_THAT(logOf({CureEvent::DIRTY_CATCHED, CureEvent::TOOL_STATUS_CHANGE,
                       CureEvent::TOOL_CURRENT_DIRTY_CHANGE}),
                ElementsAre("dirtyCatched dirty1_1 tool1", "toolStatusChange - tool1 normal hidden",
                            "toolCurrentDirtyChange dirty1_1 tool1"));
    release();
    ticks(3);
    ASSERT_EQ(item->status(), CureItemStatus::CLEANED);
    EXPECT_TRUE(t->ui()->visible());
    // The tool is visible again in the tick that cleans the spot, but fully transparent; the fade
    // has to be over within the next 30 ticks.
    EXPECT_DOUBLE_EQ(t->ui()->alpha(), 0);
    ticks(15);
    EXPECT_GT(t->ui()->alpha(), 0.3);
    EXPECT_LT(t->ui()->alpha(), 1);
    ticks(15);
    EXPECT_DOUBLE_EQ(t->ui()->alpha(), 1);
}

TEST_F(ToolItemTest, APickUpDuringTheFadeInLeavesTheToolOpaque) {
    spot("dirty1_1", 4, 100, 100);
    const auto t = tool("tool1", 40, 440, ToolItemProperty::HIDE_UNTILL_CLEANED_WHEN_CATCHED);
    press(*t);
    carryTo(110, 110);
    ticks(1);
    release();
    ticks(3);
    ticks(10);
    // Makes sure the fade is really under way when the tool is picked up, since the final check
    // would prove nothing otherwise. A fade cut short must not leave the tool half transparent.
    ASSERT_LT(t->ui()->alpha(), 1);
    press(*t);
    release();
    ticks(40);
    EXPECT_DOUBLE_EQ(t->ui()->alpha(), 1);
}

// The release of the cleaned spot first turns the tool back to dragging, then it returns to the
// tray as normal, and only then does it become unavailable, which shows as frame 2 with the mouse
// switched off.
TEST_F(ToolItemTest, LastTargetCleanedUnderADraggedToolGoesBackThenUnavailable) {
    const auto item = spot("dirty1_1", 3, 100, 100);
    const auto t = tool("tool1", 40, 440, ToolItemProperty::UNAVAILABLE_WHEN_ALL_CLEANED);
    press(*t);
    carryTo(110, 110);
    ticks(2);
    log.clear();
    ticks(1);
    EXPECT_THAT(
        logOf({CureEvent::TOOL_STATUS_CHANGE, CureEvent::TOOL_ALL_DIRTY_CLEANED}),
        ElementsAre("toolStatusChange - tool1 dragging", "toolStatusChange - tool1 normal",
                    "toolStatusChange - tool1 unavailable", "toolAllDirtyCleaned dirty1_1 tool1"));
    EXPECT_TRUE(t->allTargetCureItemCleaned());
    EXPECT_FALSE(t->isDragging());
    EXPECT_DOUBLE_EQ(t->ui()->x(), 40);
    auto& clip = static_cast<MCToolItem&>(*t).clip();
    EXPECT_EQ(clip.currentFrame(), 2);
    EXPECT_FALSE(clip.mouseEnabled());
    EXPECT_FALSE(clip.mouseChildren());
    // It cannot be picked up any more.
    log.clear();
    release();
    press(*t);
    carryTo(110, 110);
    ticks(2);
    EXPECT_TRUE(statuses().empty());
    EXPECT_EQ(t->status(), ToolItemStatus::UNAVAILABLE);
    (void)item;
}

TEST_F(ToolItemTest, GoBackWhenCleanedEndsTheDragAtTheCleaning) {
    spot("dirty1_1", 3, 100, 100);
    // A second, uncleaned spot shows that the flag sends the tool back, and not the lack of
    // further work.
    spot("dirty1_2", 3, 200, 100);
    const auto t = tool("tool1", 40, 440, ToolItemProperty::GO_BACK_WHEN_CLEANED);
    press(*t);
    carryTo(110, 110);
    ticks(3);
    EXPECT_FALSE(t->isDragging());
    EXPECT_EQ(t->status(), ToolItemStatus::NORMAL);
    EXPECT_DOUBLE_EQ(t->ui()->x(), 40);
    EXPECT_DOUBLE_EQ(t->ui()->y(), 440);
    EXPECT_FALSE(t->allTargetCureItemCleaned());
}

// Letting go does not end the tool's hold on the spot. Frame 2 of 6 is reached before the release,
// and the four ticks after it bring frames 3 to 6, whereupon the hold ends by itself.
TEST_F(ToolItemTest, LetGoWhileHoldingTheToolReturnsAndTheSpotCleansOn) {
    const auto item = spot("dirty1_1", 6, 100, 100);
    const auto t = tool("tool1", 40, 440);
    press(*t);
    carryTo(110, 110);
    ticks(2);
    release();
    EXPECT_EQ(t->status(), ToolItemStatus::NORMAL);
    EXPECT_DOUBLE_EQ(t->ui()->x(), 40);
    EXPECT_EQ(t->currentCureItem(), item);
    ticks(4);
    EXPECT_EQ(item->status(), CureItemStatus::CLEANED);
    EXPECT_EQ(t->currentCureItem(), nullptr);
}

TEST_F(ToolItemTest, TheNextDragElsewhereReleasesTheSpotItStillHeld) {
    const auto item = spot("dirty1_1", 20, 100, 100);
    const auto t = tool("tool1", 40, 440);
    press(*t);
    carryTo(110, 110);
    ticks(2);
    release();
    ticks(2);
    // A new drag makes the tool look again for a spot. Still in the tray, it finds none and drops
    // the one it held, which stops far short of its 20 frames.
    press(*t);
    ticks(1);
    EXPECT_EQ(t->currentCureItem(), nullptr);
    EXPECT_EQ(item->status(), CureItemStatus::NORMAL);
    EXPECT_FALSE(item->ui()->isPlaying());
}

TEST_F(ToolItemTest, ProgressCountsEveryTargetFromTheStart) {
    spot("dirty1_1", 4, 100, 100);
    spot("dirty1_2", 4, 200, 100);
    const auto t = tool("tool1", 40, 440);
    press(*t);
    carryTo(110, 110);
    ticks(4);
    carryTo(210, 110);
    ticks(4);
    // Each spot takes one tick to be caught and then reports frames 2, 3 and 4, six reports in
    // all. Progress is the mean over the targets: (2/4 + 1/4) / 2 = 0.375 at first, (1 + 1) / 2 =
    // 1 at last.
    const auto reports = logOf({CureEvent::TOOL_CLEANING_PROGRESS});
    ASSERT_EQ(reports.size(), 6u);
    // Frame 2 of 4 and an untouched target at 1 of 4.
    EXPECT_EQ(reports.front(), "toolCleaningProgress dirty1_1 tool1 0.375");
    EXPECT_EQ(reports.back(), "toolCleaningProgress dirty1_2 tool1 1.000");
    EXPECT_EQ(logOf({CureEvent::TOOL_ALL_DIRTY_CLEANED}).size(), 1u);
}

TEST_F(ToolItemTest, AResetTargetStillCountsAsDoneInTheToolsProgress) {
    spot("dirty1_1", 4, 100, 100, CureItemProperty::RESET_WHEN_CLEANED);
    spot("dirty1_2", 4, 200, 100);
    const auto t = tool("tool1", 40, 440);
    press(*t);
    carryTo(110, 110);
    ticks(4);
    carryTo(210, 110);
    log.clear();
    ticks(2);
    // The reset spot stands at frame 1 of 4 again but counts as 1, so the result is (1 + 2/4) / 2
    // = 0.75; counted by its frame it would be 0.375.
    EXPECT_THAT(logOf({CureEvent::TOOL_CLEANING_PROGRESS}),
                ElementsAre("toolCleaningProgress dirty1_2 tool1 0.750"));
}

TEST_F(ToolItemTest, AllCleanedIsAnnouncedAgainAfterATargetIsCleanedAgain) {
    spot("dirty1_1", 3, 100, 100, CureItemProperty::RESET_WHEN_AIMED);
    const auto t = tool("tool1", 40, 440);
    // The press of the second round rewinds the cleaned spot, so the tool has work again and can
    // announce its completion once more.
    for (int round = 0; round < 2; ++round) {
        press(*t);
        carryTo(110, 110);
        ticks(3);
        release();
    }
    EXPECT_EQ(logOf({CureEvent::TOOL_ALL_DIRTY_CLEANED}).size(), 2u);
}

TEST_F(ToolItemTest, RingShowsAfterTheDelayOverTheFirstSpotNeverCleaned) {
    const auto first = spot("dirty1_1", 3, 100, 100);
    spot("dirty1_2", 3, 200, 100);
    const auto t = tool("tool1", 40, 440);
    press(*t);
    ticks(29);
    EXPECT_EQ(tipOnStage("tool1:dirty1_1"), nullptr);
    ticks(1);
    reel::DisplayObject* ring = tipOnStage("tool1:dirty1_1");
    ASSERT_NE(ring, nullptr);
    EXPECT_DOUBLE_EQ(ring->alpha(), 1);
    // 80 points square before the stage correction narrows one side.
    const double side = LayoutUtils::screenWidthToStageWidth(80 * GameInfo::dpiScaleFactor());
    EXPECT_NEAR(std::max(ring->width(), ring->height()), side, 1e-6);
    EXPECT_EQ(t->currentTipName(), "tool1:dirty1_1");
    // Reaching the spot takes the hint away.
    carryTo(110, 110);
    ticks(1);
    EXPECT_EQ(TipManager::nameToTipMap().count("tool1:dirty1_1"), 0u);
    // Frames 2 and 3 finish the first spot, so the next hint passes it over.
    ticks(2);
    release();
    // The next drag points at the other spot.
    press(*t);
    ticks(30);
    EXPECT_NE(tipOnStage("tool1:dirty1_2"), nullptr);
    (void)first;
}

TEST_F(ToolItemTest, NoRingWhenLetGoEarlyWhenAllCleanedOrWhenTipsAreOff) {
    spot("dirty1_1", 3, 100, 100);
    const auto t = tool("tool1", 40, 440);
    press(*t);
    ticks(10);
    // Letting go after 10 ticks has to cancel the pending ring, or it would still appear at the
    // 30th.
    release();
    ticks(50);
    EXPECT_EQ(tipOnStage("tool1:dirty1_1"), nullptr);
    EXPECT_TRUE(TipManager::nameToTipMap().empty());

    module->showTip = false;
    press(*t);
    ticks(40);
    EXPECT_TRUE(TipManager::nameToTipMap().empty());
    module->showTip = true;

    // The drag begun without hints is still going on, so the tool can be carried without a new
    // press. Once its only spot is clean there is nothing left to point at.
    carryTo(110, 110);
    ticks(3);
    release();
    press(*t);
    ticks(40);
    EXPECT_TRUE(TipManager::nameToTipMap().empty());
}

TEST_F(ToolItemTest, APickUpRaisesTheToolAboveItsSiblingsAndClicks) {
    const auto t = tool("tool1", 40, 440);
    spot("dirty1_1", 3, 100, 100);
    spot("dirty1_2", 3, 200, 100);
    ASSERT_EQ(scene->getChildIndex(t->ui().get()), 0);
    press(*t);
    EXPECT_EQ(scene->getChildIndex(t->ui().get()), 2);
    // The tool has changed places with the topmost child: dirty1_2, last before the press, now
    // lies at 0. Moving the tool to the end would have put dirty1_1 there.
    EXPECT_EQ(scene->getChildAt(0)->name(), "dirty1_2");
    const auto sounds = played();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundAssets::clickSymbol(1)), 1);
}

TEST_F(ToolItemTest, ADependentToolWaitsForItsDependency) {
    spot("dirty1_1", 3, 100, 100);
    spot("dirty2_1", 3, 200, 100);
    const auto first = tool("tool1", 40, 440);
    const auto second = tool("tool2", 120, 440, 0, {"tool1"});
    // tool2 has an uncleaned spot of its own, so it is tool1's unfinished work that makes it
    // unavailable.
    EXPECT_EQ(second->status(), ToolItemStatus::UNAVAILABLE);
    auto& clip = static_cast<MCToolItem&>(*second).clip();
    EXPECT_EQ(clip.currentFrame(), 2);
    press(*first);
    carryTo(110, 110);
    // Cleaning the single spot of tool1 frees the other tool in the same tick, with its clip at
    // frame 1 and taking the mouse again.
    ticks(3);
    EXPECT_TRUE(first->allTargetCureItemCleaned());
    EXPECT_EQ(second->status(), ToolItemStatus::NORMAL);
    EXPECT_EQ(clip.currentFrame(), 1);
    EXPECT_TRUE(clip.mouseEnabled());
}

// setAvailable moves only between "normal" and "unavailable".
struct AvailableCase {
    const char* label;
    bool dragging;
    bool first;
    bool second;
    const char* status;
};
class ToolAvailableTest : public ToolItemTest,
                          public ::testing::WithParamInterface<AvailableCase> {};

TEST_P(ToolAvailableTest, SetAvailable) {
    const AvailableCase& c = GetParam();
    spot("dirty1_1", 3, 100, 100);
    const auto t = tool("tool1", 40, 440);
    if (c.dragging) press(*t);
    t->setAvailable(c.first);
    t->setAvailable(c.second);
    EXPECT_EQ(t->status(), c.status);
    // The drag behaviour is attached exactly as long as the tool is not unavailable.
    EXPECT_EQ(attached(*t), t->status() != std::string(ToolItemStatus::UNAVAILABLE));
}

// Turning it off in mid-drag has no effect, even when asked twice: the tool stays dragging and
// keeps its drag behaviour.
INSTANTIATE_TEST_SUITE_P(
    Changes, ToolAvailableTest,
    ::testing::Values(AvailableCase{"OffThenOn", false, false, true, ToolItemStatus::NORMAL},
                      AvailableCase{"Off", false, true, false, ToolItemStatus::UNAVAILABLE},
                      AvailableCase{"OffDuringADrag", true, false, false,
                                    ToolItemStatus::DRAGGING}),
    [](const auto& tc) { return std::string(tc.param.label); });

}  // namespace
}  // namespace kh::test
