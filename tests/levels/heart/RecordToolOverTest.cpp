/*
 * Checks the list of finished tools and the popup panel that displays it. Names enter through
 * recordPushName, and GetToolData then opens a panel under POPUP_KEY whose record clips stand on
 * frame 2 for a recorded tool and frame 1 for the others. The list outlives a single panel, so a
 * case that needs it empty again midway calls ToolOverFalse, while the fixture's teardown resets
 * it between cases. Panel and icon animations progress through advance, which is why many checks
 * follow a stated number of milliseconds.
 */
#include "PanelsFixture.h"
#include "kit/api/GameError.h"
#include "levels/heart/RecordToolOver.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/MovieClip.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kh::test {
namespace {

class RecordPanelTest : public PanelsFixture {
  protected:
    // The frame of every record clip of an open panel, by tool number.
    std::vector<int> recordFrames(const reel::DisplayObject& panel) {
        // Clip n lands at index n - 1. A child that is missing or is no movie clip gives -1, which
        // matches neither frame 1 nor frame 2, so the comparison fails without a null being
        // followed.
        std::vector<int> frames;
        for (int n = 1; n <= 11; ++n) {
            auto* record = childOf(panel, "record_" + std::to_string(n));
            auto* clip = record ? record->asMovieClip() : nullptr;
            frames.push_back(clip ? clip->currentFrame() : -1);
        }
        return frames;
    }
};

TEST_P(RecordPanelTest, ShowsExactlyTheRecordedToolsAsFinished) {
    // The third set is recorded out of number order and mixes one- and two-digit names, so neither
    // order nor name length may matter.
    const std::vector<std::vector<std::string>> cases = {
        {"tool1", "tool2", "tool9"},
        {},
        {"tool11", "tool10", "tool3"},
        {"tool1", "tool2", "tool3", "tool4", "tool5", "tool6", "tool7", "tool8", "tool9", "tool10",
         "tool11"},
    };
    for (const auto& recorded : cases) {
        SCOPED_TRACE(::testing::PrintToString(recorded));
        // Without this the empty set would still hold tool1, tool2 and tool9 from the round
        // before.
        RecordToolOver::ToolOverFalse();
        for (const std::string& name : recorded) RecordToolOver::recordPushName(name, nullptr);

        const auto panel = RecordToolOver::GetToolData(levelID);
        ASSERT_NE(PropertyManager::getProperty(RecordToolOver::POPUP_KEY), nullptr);
        ASSERT_NE(panel->stage(), nullptr);
        std::set<int> finished;
        // Dropping the four letters of "tool" leaves the number: "tool10" gives 10, checked at
        // index 9.
        for (const std::string& name : recorded) finished.insert(std::stoi(name.substr(4)));
        const std::vector<int> frames = recordFrames(*panel);
        for (int n = 1; n <= 11; ++n) {
            EXPECT_EQ(frames[static_cast<std::size_t>(n - 1)], finished.count(n) ? 2 : 1)
                << "record_" << n;
        }
        // The next round opens its panel under the same key, so this one is taken out first and
        // given time to leave.
        PropertyManager::removeProperty(RecordToolOver::POPUP_KEY);
        advance(400);
    }
}

TEST_P(RecordPanelTest, CloseButtonClosesThePopupOnceAndEachOpeningIsANewPanel) {
    const auto first = RecordToolOver::GetToolData(levelID);
    advance(700);  // grown in
    const auto* closeBtn = childOf(*first, RecordToolOver::CLOSE_BUTTON);
    ASSERT_NE(closeBtn, nullptr);
    tapOn(*closeBtn);
    // The key is free as soon as the button is tapped; the panel itself is checked off the stage
    // only after the 400 ms below.
    EXPECT_EQ(PropertyManager::getProperty(RecordToolOver::POPUP_KEY), nullptr);
    // A second click while it shrinks away finds nothing to close.
    tapOn(*closeBtn);
    advance(400);
    EXPECT_EQ(first->stage(), nullptr);

    RecordToolOver::recordPushName("tool4", nullptr);
    const auto second = RecordToolOver::GetToolData(levelID);
    EXPECT_NE(second, first);
    EXPECT_EQ(recordFrames(*second)[3], 2);
    // The earlier panel was not touched by the later record.
    EXPECT_EQ(recordFrames(*first)[3], 1);
}

TEST_P(RecordPanelTest, AQuitEmptiesTheRecordForTheNextPlay) {
    for (const char* name : {"tool1", "tool2", "tool3"})
        RecordToolOver::recordPushName(name, nullptr);
    RecordToolOver::ToolOverFalse();
    const auto panel = RecordToolOver::GetToolData(levelID);
    // Parentheses matter here: eleven elements of value 1, where braces would make the two
    // elements 11 and 1.
    EXPECT_EQ(recordFrames(*panel), std::vector<int>(11, 1));
}

TEST_P(RecordPanelTest, ARecordWithoutItsClipIsAnErrorAndOpensNothing) {
    RecordToolOver::recordPushName("tool12", nullptr);
    // The panel has to fail before it is registered, or the key would hold a popup after the
    // throw.
    EXPECT_THROW(RecordToolOver::GetToolData(levelID), GameError);
    EXPECT_EQ(PropertyManager::getProperty(RecordToolOver::POPUP_KEY), nullptr);
    EXPECT_THROW(RecordToolOver::GetToolData("NoSuchLevel"), GameError);
}

INSTANTIATE_TEST_SUITE_P(Art, RecordPanelTest, ::testing::Values(kStandInArt, kLevelOneArt),
                         artName);

class RecordListTest : public PanelsFixture {
  protected:
    std::shared_ptr<reel::Sprite> icon() {
        auto s = std::make_shared<reel::Sprite>();
        s->graphics().beginFill(0xff8899);
        // Drawn around its own origin, the square shrinks towards its centre; its unscaled size of
        // 40 is what the bounce must restore.
        s->graphics().drawRect(-20, -20, 40, 40);
        s->graphics().endFill();
        s->setPosition(60, 60);
        level->addChild(s);
        return s;
    }
};

TEST_P(RecordListTest, EachToolIsRecordedOnceAndOnlyTheFirstRecordBouncesTheIcon) {
    const auto recordIcon = icon();
    EXPECT_TRUE(RecordToolOver::recordPushName("tool2", recordIcon));
    EXPECT_FALSE(recordIcon->mouseEnabled());
    EXPECT_FALSE(recordIcon->mouseChildren());
    // At 590 ms the scale is still exactly 1, so the bounce begins with a wait, though the icon
    // already refuses presses.
    advance(590);
    EXPECT_DOUBLE_EQ(recordIcon->scaleX(), 1);
    advance(210);  // 0.8 s: shrunk
    EXPECT_NEAR(recordIcon->scaleX(), 0.6, 1e-9);
    EXPECT_NEAR(recordIcon->scaleY(), 0.6, 1e-9);
    // 590 + 210 + 220 makes 1020 ms, two ticks past the end of the bounce.
    advance(220);  // 1.0 s: back, taking the press again
    EXPECT_NEAR(recordIcon->width(), 40, 1e-9);
    EXPECT_NEAR(recordIcon->height(), 40, 1e-9);
    EXPECT_TRUE(recordIcon->mouseEnabled());
    EXPECT_TRUE(recordIcon->mouseChildren());
    EXPECT_FALSE(world.tweens.isTweening(recordIcon.get()));

    // A repeated name returns false and must leave the icon alone: no new tween, and presses still
    // accepted.
    EXPECT_FALSE(RecordToolOver::recordPushName("tool2", recordIcon));
    EXPECT_TRUE(recordIcon->mouseEnabled());
    EXPECT_FALSE(world.tweens.isTweening(recordIcon.get()));
    EXPECT_EQ(RecordToolOver::toolOverArr(), std::vector<std::string>{"tool2"});
}

TEST_P(RecordListTest, AGivenUpToolLeavesTheListOnceAndAnIconRemovedMidBounceIsForgotten) {
    auto recordIcon = icon();
    for (const char* name : {"tool10", "tool11"}) RecordToolOver::recordPushName(name, recordIcon);
    EXPECT_TRUE(RecordToolOver::removeToolName("tool11"));
    EXPECT_FALSE(RecordToolOver::removeToolName("tool11"));
    EXPECT_EQ(RecordToolOver::toolOverArr(), std::vector<std::string>{"tool10"});
    level->removeChild(recordIcon.get());
    // With the level's and the test's references gone, the 1200 ms below run past the whole
    // bounce, so a step that relied on either would show up here.
    recordIcon.reset();
    advance(1200);
    // Recorded again after the give-up: it counts as new.
    EXPECT_TRUE(RecordToolOver::recordPushName("tool11", nullptr));
}

INSTANTIATE_TEST_SUITE_P(Art, RecordListTest, ::testing::Values(kStandInArt), artName);

}  // namespace
}  // namespace kh::test
