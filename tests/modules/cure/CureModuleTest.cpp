/*
 * Tests the module that ties spots and tools together: it reads flags from art names, links tools
 * with spots by key, resolves dependencies between tools and passes on the announcements of its
 * items. The first tests register art and look at the resulting keys, flags and links; later ones
 * play drags and compare the log, which listens to the module, with an expected order. The last
 * test registers a scene from the art library and plays it to completion.
 */
#include "CureFixture.h"
#include "kit/api/GameError.h"
#include "modules/cure/CureItemProperty.h"
#include "modules/cure/CureItemStatus.h"
#include "modules/cure/MCToolItem.h"
#include "modules/cure/ToolItemProperty.h"
#include "modules/cure/ToolItemStatus.h"
#include "reel/display/Shape.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kh::test {
namespace {

using ::testing::ElementsAre;

using CureModuleTest = CureFixture;

// Flags read from the "$" fields of an art name.
struct NameCase {
    const char* name;
    bool isTool;
    // Flags handed over in the call, which the fields of the name can add to.
    int given;
    const char* key;
    int flags;
};
class CureNameTest : public CureFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(CureNameTest, KeyAndFlagFieldsOfTheName) {
    const NameCase& c = GetParam();
    if (c.isTool) {
        const auto t = module->addToolItemUI(toolArt(c.name, 40, 440), c.given);
        EXPECT_EQ(t->propertyValue(), c.flags);
        EXPECT_EQ(module->getToolItemByName(c.key), t);
    } else {
        const auto item = module->addCureItemUI(spotArt(c.name, 3, 100, 100), c.given);
        EXPECT_EQ(item->propertyValue(), c.flags);
        EXPECT_EQ(module->getCureItemByName(c.key), item);
    }
    // Only the part before the first "$" is a key, so the full name must find nothing.
    if (std::string(c.name) != c.key) {
        EXPECT_EQ(module->getCureItemByName(c.name), nullptr);
        EXPECT_EQ(module->getToolItemByName(c.name), nullptr);
    }
}

// A field sets its flag only when it is exactly "1": "true" and "01" set nothing, and neither do
// empty fields. Fields past the last known one are ignored, so "dirty7_1$0$0$1$1" gives 0 for a
// spot, while the fifth field of "tool7$0$0$0$0$1$1" counts and the sixth does not. Flags from the
// call stay set beside those of the name.
INSTANTIATE_TEST_SUITE_P(
    Names, CureNameTest,
    ::testing::Values(
        NameCase{"dirty7_1", false, 0, "dirty7_1", 0},
        NameCase{"dirty7_1$1", false, 0, "dirty7_1", CureItemProperty::AUTO_CLEAN_WHEN_CATCHED},
        NameCase{"dirty7_1$0$1", false, 0, "dirty7_1", CureItemProperty::RESET_WHEN_CLEANED},
        NameCase{"dirty7_1$true$01", false, 0, "dirty7_1", 0},
        NameCase{"dirty7_1$0$0$1$1", false, 0, "dirty7_1", 0},
        NameCase{
            "dirty7_1$1", false, CureItemProperty::STOP_CLEAN_WHEN_STAY, "dirty7_1",
            CureItemProperty::STOP_CLEAN_WHEN_STAY | CureItemProperty::AUTO_CLEAN_WHEN_CATCHED},
        NameCase{"tool7$1", true, 0, "tool7", ToolItemProperty::DISAPEAR_WHEN_CATCHED},
        NameCase{"tool7$0$1", true, 0, "tool7", ToolItemProperty::GO_BACK_WHEN_CLEANED},
        NameCase{"tool7$0$0$1", true, 0, "tool7", ToolItemProperty::GO_BACK_WHEN_CATCHED},
        NameCase{"tool7$0$0$0$1", true, 0, "tool7", ToolItemProperty::UNAVAILABLE_WHEN_ALL_CLEANED},
        NameCase{"tool7$0$0$0$0$1$1", true, 0, "tool7", ToolItemProperty::ZOOM_OUT_WHEN_CATCHED},
        NameCase{"tool7$$", true, ToolItemProperty::HIDE_UNTILL_CLEANED_WHEN_CATCHED, "tool7",
                 ToolItemProperty::HIDE_UNTILL_CLEANED_WHEN_CATCHED}));

// The two names differ, but both reduce to dirty7_1. The refusal has to leave the first spot in
// place under the key.
TEST_F(CureModuleTest, ASecondSpotUnderTheSameKeyIsRefused) {
    const auto first = spot("dirty7_1", 3, 100, 100);
    try {
        module->addCureItemUI(spotArt("dirty7_1$1", 3, 200, 100));
        FAIL() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "存在相同命名的护理元素:dirty7_1");
    }
    EXPECT_EQ(module->cureItemMap().size(), 1u);
    EXPECT_EQ(module->getCureItemByName("dirty7_1"), first);
}

TEST_F(CureModuleTest, MissingArtIsAnsweredWithNoneAndUnfitArtWithAnError) {
    EXPECT_EQ(module->addCureItemUI(nullptr), nullptr);
    EXPECT_EQ(module->addToolItemUI(nullptr), nullptr);
    EXPECT_TRUE(module->cureItemMap().empty());
    EXPECT_TRUE(module->toolItemMap().empty());
    // A one-frame spot would count as cleaned without any tool.
    EXPECT_THROW(module->addCureItemUI(spotArt("dirty1_1", 1, 100, 100)), GameError);
    // A plain sprite is refused for a spot, although tools accept one; a tool in turn refuses a
    // shape. None of the refusals may leave an entry in the maps.
    EXPECT_THROW(module->addCureItemUI(std::make_shared<reel::Sprite>()), GameError);
    EXPECT_THROW(module->addToolItemUI(std::make_shared<reel::Shape>()), GameError);
    EXPECT_TRUE(module->cureItemMap().empty());
    EXPECT_TRUE(module->toolItemMap().empty());
}

// Which spot keys a tool key links, whichever registers first.
struct LinkCase {
    const char* tool;
    const char* spot;
    bool linked;
};
// The bool says whether the tool is registered before the spot.
class CureLinkTest : public CureFixture,
                     public ::testing::WithParamInterface<std::tuple<LinkCase, bool>> {};

TEST_P(CureLinkTest, ToolsLinkTheSpotsOfTheirNumber) {
    const auto& [c, toolFirst] = GetParam();
    std::shared_ptr<ToolItem> t;
    std::shared_ptr<CureItem> item;
    if (toolFirst) t = tool(c.tool, 40, 440);
    item = spot(c.spot, 3, 100, 100);
    if (!toolFirst) t = tool(c.tool, 40, 440);
    // The list must exist even when nothing was linked: no match gives an empty list, not an
    // absent one.
    ASSERT_TRUE(t->targetCureItems().has_value());
    const auto& targets = *t->targetCureItems();
    EXPECT_EQ(std::find(targets.begin(), targets.end(), item) != targets.end(), c.linked);
}

// The number has to match as a whole, so tool1 does not take dirty10_1, and the spot needs its "_"
// part, so dirty1 is not linked. Upper case is accepted in the tool's key but not in the spot's.
// Eight pairs in both orders make 16 tests.
INSTANTIATE_TEST_SUITE_P(Keys, CureLinkTest,
                         ::testing::Combine(::testing::Values(LinkCase{"tool7", "dirty7_1", true},
                                                              LinkCase{"tool7$1", "dirty7_2$1",
                                                                       true},
                                                              LinkCase{"Tool7", "dirty7_1", true},
                                                              LinkCase{"TOOL7", "dirty7_1", true},
                                                              LinkCase{"tool7", "Dirty7_1", false},
                                                              LinkCase{"tool1", "dirty10_1", false},
                                                              LinkCase{"tool1", "dirty1_1", true},
                                                              LinkCase{"tool1", "dirty1", false}),
                                            ::testing::Bool()));

// The third tick brings frame 3 of 3. The module announces its completion before the release of
// the spot is announced, so a listener there runs ahead of the tool's own changes. The tool then
// passes through dragging and normal to unavailable, and its own completion comes last.
TEST_F(CureModuleTest, CleaningTheLastSpotAnnouncesInTheFixedOrder) {
    spot("dirty1_1", 3, 100, 100);
    const auto t = tool("tool1", 40, 440, ToolItemProperty::UNAVAILABLE_WHEN_ALL_CLEANED);
    press(*t);
    carryTo(110, 110);
    ticks(2);
    log.clear();
    ticks(1);
    EXPECT_THAT(
        log, ElementsAre("dirtyCleaningProgress dirty1_1 - 1.000",
                         "toolCleaningProgress dirty1_1 tool1 1.000", "dirtyCleaned dirty1_1 -",
                         "moduleAllDirtyCleaned - -", "dirtyReleased dirty1_1 tool1",
                         "toolCurrentDirtyChange - tool1", "toolStatusChange - tool1 dragging",
                         "toolStatusChange - tool1 normal", "toolStatusChange - tool1 unavailable",
                         "toolAllDirtyCleaned dirty1_1 tool1"));
}

// In the second tick the clip moves to frame 2 of 10 before the tool notices that it has left, so
// 0.200 is reported first and the release follows. A catch likewise comes before the tool's change
// of spot and status.
TEST_F(CureModuleTest, ACatchAndARelayedDragStartAreHeardFromTheModule) {
    spot("dirty1_1", 10, 100, 100);
    const auto t = tool("tool1", 40, 440);
    log.clear();
    press(*t);
    carryTo(110, 110);
    ticks(1);
    carryTo(300, 300);
    ticks(1);
    // The aim at the drag start is not relayed.
    EXPECT_THAT(
        log,
        ElementsAre("toolStatusChange - tool1 dragging", "dirtyCatched dirty1_1 tool1",
                    "toolCurrentDirtyChange dirty1_1 tool1", "toolStatusChange - tool1 cleaning",
                    "dirtyCleaningProgress dirty1_1 - 0.200",
                    "toolCleaningProgress dirty1_1 tool1 0.200", "dirtyReleased dirty1_1 tool1",
                    "toolCurrentDirtyChange - tool1", "toolStatusChange - tool1 dragging"));
}

// No tool here has the number of dirty9_1. It stays uncleaned and holds back the module's
// completion, even though everything tool1 can reach is done.
TEST_F(CureModuleTest, ASpotNoToolTargetsKeepsTheModuleFromCompletion) {
    spot("dirty1_1", 3, 100, 100);
    spot("dirty9_1", 3, 300, 100);
    const auto t = tool("tool1", 40, 440);
    press(*t);
    carryTo(110, 110);
    ticks(10);
    EXPECT_EQ(logOf({CureEvent::DIRTY_CLEANED}).size(), 1u);
    EXPECT_TRUE(logOf({CureEvent::MODULE_ALL_DIRTY_CLEANED}).empty());
    EXPECT_FALSE(module->allCleaned());
}

TEST_F(CureModuleTest, ARegistrationMakesAnExhaustedToolNormalAgain) {
    spot("dirty1_1", 3, 100, 100);
    const auto t = tool("tool1", 40, 440, ToolItemProperty::UNAVAILABLE_WHEN_ALL_CLEANED);
    press(*t);
    carryTo(110, 110);
    ticks(3);
    release();
    ASSERT_EQ(t->status(), ToolItemStatus::UNAVAILABLE);
    // A new spot with the tool's number gives it work again, and its clip goes back to frame 1.
    spot("dirty1_2", 3, 200, 100);
    EXPECT_EQ(t->status(), ToolItemStatus::NORMAL);
    EXPECT_EQ(static_cast<MCToolItem&>(*t).clip().currentFrame(), 1);
}

// Tools differ from spots here: a second one under the same key is not refused but replaces the
// first in the map. The first keeps the link it had and the module still relays it, yet it gains
// no new targets.
TEST_F(CureModuleTest, ALaterToolUnderAKeyTakesItOverWhileTheEarlierOneStillRelays) {
    spot("dirty1_1", 3, 100, 100);
    const auto old = tool("tool1", 40, 440);
    const auto replacement = tool("tool1$1", 120, 440);
    EXPECT_EQ(module->getToolItemByName("tool1"), replacement);
    EXPECT_EQ(module->toolItemMap().size(), 1u);
    ASSERT_TRUE(old->targetCureItems().has_value());
    EXPECT_EQ(old->targetCureItems()->size(), 1u);
    spot("dirty1_2", 3, 200, 100);
    // Later link passes see the new tool only.
    EXPECT_EQ(old->targetCureItems()->size(), 1u);
    EXPECT_EQ(replacement->targetCureItems()->size(), 2u);
    log.clear();
    // Both tools are logged as tool1, since the log strips the fields; it is the old one that is
    // pressed.
    press(*old);
    EXPECT_THAT(logOf({CureEvent::TOOL_STATUS_CHANGE}),
                ElementsAre("toolStatusChange - tool1 dragging"));
}

// A key without its tool has no effect, so tool2 starts out normal. Once tool1 arrives with an
// uncleaned spot, tool2 is made to wait for it; tool3 never comes and is left out of the resolved
// list, but its key stays in the map.
TEST_F(CureModuleTest, DependencyKeysAreResolvedWhenTheirToolArrives) {
    spot("dirty2_1", 3, 200, 100);
    const auto waiting = tool("tool2", 120, 440, 0, {"tool1", "tool3"});
    EXPECT_EQ(waiting->status(), ToolItemStatus::NORMAL);
    EXPECT_FALSE(waiting->dependToolItems().has_value());
    spot("dirty1_1", 3, 100, 100);
    const auto first = tool("tool1", 40, 440);
    ASSERT_TRUE(waiting->dependToolItems().has_value());
    EXPECT_THAT(*waiting->dependToolItems(), ElementsAre(first));
    EXPECT_EQ(waiting->status(), ToolItemStatus::UNAVAILABLE);
    EXPECT_THAT(module->toolDependMap().at("tool2"), ElementsAre("tool1", "tool3"));
}

TEST_F(CureModuleTest, ASceneMayDropTheModuleInsideItsCompletion) {
    const auto item = spot("dirty1_1", 3, 100, 100);
    const auto t = tool("tool1", 40, 440);
    // Destroys the module while its own event is still being handled, so the code that sent the
    // event must not touch the module after the listener returns.
    module->addEventListener(CureEvent::MODULE_ALL_DIRTY_CLEANED,
                             [this](reel::Event&) { module.reset(); });
    press(*t);
    carryTo(110, 110);
    ticks(3);
    ASSERT_EQ(module, nullptr);
    EXPECT_EQ(item->status(), CureItemStatus::CLEANED);
    // The art and the items held elsewhere go on without it.
    release();
    item->reset();
    item->ui()->play();
    ticks(5);
    EXPECT_EQ(item->cleanedTimes(), 2);
    // The second cleaning is counted by the spot but not logged, because the log listened to the
    // module, which is gone.
    EXPECT_EQ(logOf({CureEvent::DIRTY_CLEANED}).size(), 1u);
}

TEST_F(CureModuleTest, ARealSceneFromTheArtLibraryPlaysThrough) {
    auto art_scene = std::dynamic_pointer_cast<reel::DisplayObjectContainer>(art.create("Scene"));
    ASSERT_NE(art_scene, nullptr);
    stage.addChild(art_scene);
    for (const auto& child : art_scene->children()) {
        if (child->name().rfind("dirty", 0) == 0) module->addCureItemUI(child);
        if (child->name().rfind("tool", 0) == 0) module->addToolItemUI(child);
    }
    const auto t1 = module->getToolItemByName("tool1");
    const auto t2 = module->getToolItemByName("tool2");
    ASSERT_TRUE(t1 && t2);
    EXPECT_NE(dynamic_cast<MCToolItem*>(t1.get()), nullptr);
    EXPECT_NE(t1->hitMC(), nullptr);
    EXPECT_EQ(t1->propertyValue(), ToolItemProperty::UNAVAILABLE_WHEN_ALL_CLEANED);
    EXPECT_EQ(t2->propertyValue(), ToolItemProperty::ZOOM_OUT_WHEN_CATCHED);
    EXPECT_EQ(module->getCureItemByName("dirty1_1")->propertyValue(),
              CureItemProperty::AUTO_CLEAN_WHEN_CATCHED);
    EXPECT_EQ(t1->targetCureItems()->size(), 2u);

    // Tool 1 touches its first spot and is let go; that spot cleans on by itself.
    press(*t1);
    carryTo(98, 98);
    ticks(1);
    release();
    ticks(1);
    EXPECT_EQ(module->getCureItemByName("dirty1_1")->status(), CureItemStatus::CLEANING);
    // The second spot of tool 1 is held until clean.
    press(*t1);
    carryTo(198, 98);
    ticks(6);
    release();
    EXPECT_EQ(t1->status(), ToolItemStatus::UNAVAILABLE);
    EXPECT_TRUE(logOf({CureEvent::MODULE_ALL_DIRTY_CLEANED}).empty());

    // Tool 2 shrinks into its spot, which then cleans without it.
    press(*t2);
    carryTo(98, 248);
    // The shrinking takes fewer than 60 ticks, so by then the tool has left the scene and its spot
    // is clean.
    ticks(60);
    EXPECT_EQ(t2->ui()->parent(), nullptr);
    EXPECT_EQ(logOf({CureEvent::MODULE_ALL_DIRTY_CLEANED}).size(), 1u);
    EXPECT_TRUE(module->allCleaned());
    // One announcement from each tool, while the module completes once.
    EXPECT_EQ(logOf({CureEvent::TOOL_ALL_DIRTY_CLEANED}).size(), 2u);
}

}  // namespace
}  // namespace kh::test
