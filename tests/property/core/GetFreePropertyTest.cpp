/*
 * Checks a one-shot gate on a control: the first press is taken away from the control and turned
 * into an ad request to the host, after which the gate hides its badge and lets go of the control.
 * Tests attach the gate through PropertyManager, drive the stage with pointer input and count the
 * recorded SHOW_EMBED_UI_AD calls. A gate that has fired gives a null ui() at once, while its
 * registry entry leaves with PropertyManager::gc().
 */
#include "kit/api/API.h"
#include "kit/api/HostCommand.h"
#include "property/core/DragableProperty.h"
#include "property/core/GetFreeProperty.h"
#include "property/inner/PropertyEvent.h"
#include "property/inner/PropertyManager.h"
#include "property/utils/StagedPropertyFixture.h"
#include "reel/display/DisplayEvents.h"
#include "reel/platform/ServiceSlot.h"

#include <gmock/gmock.h>

namespace kh::test {
namespace {

class GetFreePropertyTest : public StagedPropertyFixture {
  protected:
    // A tool at (100, 100), 60 x 60, with a badge container over its corner.
    void SetUp() override {
        StagedPropertyFixture::SetUp();
        tool = box(100, 100, 60, 60);
        badge = makeBox(40, -10, 30, 30);
        badge->setName("getfree_mc");
        tool->addChild(badge);
    }

    // A running total that no test here clears, so a later press that asks for nothing shows as an
    // unchanged number.
    std::size_t adRequests() const { return callsOf(HostCommand::SHOW_EMBED_UI_AD).size(); }

    std::shared_ptr<reel::Sprite> tool;
    std::shared_ptr<reel::Sprite> badge;
};

TEST_F(GetFreePropertyTest, FirstPressOfADraggedToolIsSwallowedSecondDrags) {
    auto drag = std::make_shared<DragableProperty>(false, true);
    int starts = 0;
    drag->addEventListener(PropertyEvent::DRAG_START, [&](reel::Event&) { ++starts; });
    PropertyManager::addProperty(tool, drag);
    // Attached after the drag property: it must still run first.
    auto gate = std::make_shared<GetFreeProperty>(badge);
    PropertyManager::addProperty(tool, gate);

    // If the drag listener ran first, starts would already be 1 after this tap, although the gate
    // was added second.
    tap(120, 120);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(adRequests(), 1u);
    EXPECT_FALSE(badge->visible());
    EXPECT_EQ(gate->ui(), nullptr);

    // Down and up are sent separately so that the drag start is tied to the press itself, before
    // the release.
    stage.pointerDown(120, 120);
    EXPECT_EQ(starts, 1);
    stage.pointerUp(120, 120);
    EXPECT_EQ(adRequests(), 1u);
    // The ended gate leaves with the next sweep; the drag property stays.
    PropertyManager::gc();
    EXPECT_EQ(PropertyManager::getProperties(tool).size(), 1u);
}

TEST_F(GetFreePropertyTest, ReleaseAndClickOfTheFirstPressReachTheControl) {
    std::vector<std::string> heard;
    // Each lambda copies type because the loop variable changes, while all of them append to the
    // same heard. Even at priority 1000 these listeners must come after the gate, which is why
    // MOUSE_DOWN is absent from the expected list.
    for (const char* type :
         {reel::MouseEvent::MOUSE_DOWN, reel::MouseEvent::MOUSE_UP, reel::MouseEvent::CLICK})
        tool->addEventListener(
            type, [&heard, type](reel::Event&) { heard.push_back(type); }, 1000);
    int stagePresses = 0;
    stage.addEventListener(reel::MouseEvent::MOUSE_DOWN, [&](reel::Event&) { ++stagePresses; });
    PropertyManager::addProperty(tool, std::make_shared<GetFreeProperty>(badge));

    tap(120, 120);
    EXPECT_THAT(heard, ::testing::ElementsAre(reel::MouseEvent::MOUSE_UP, reel::MouseEvent::CLICK));
    EXPECT_EQ(stagePresses, 0) << "the taken press goes no further up the tree either";
    EXPECT_EQ(adRequests(), 1u);
}

TEST_F(GetFreePropertyTest, BadgeIgnoresThePointerSoPressesOnItReachTheControl) {
    // On the stage the badge covers x 140 to 170 and y 90 to 120, the tool 100 to 160 both ways.
    // The point (145, 105) lies in both, so the hit falls to the tool only because the badge is
    // closed to the pointer.
    PropertyManager::addProperty(tool, std::make_shared<GetFreeProperty>(badge));
    EXPECT_FALSE(badge->mouseEnabled());
    EXPECT_FALSE(badge->mouseChildren());
    // Over the badge, inside the tool.
    EXPECT_EQ(stage.hitTarget(145, 105), tool.get());
    tap(145, 105);
    EXPECT_EQ(adRequests(), 1u);
}

TEST_F(GetFreePropertyTest, RemovedBeforeAnyPressLeavesTheBadgeAndAsksForNothing) {
    auto gate = std::make_shared<GetFreeProperty>(badge);
    PropertyManager::addProperty(tool, gate);
    PropertyManager::removeProperty(gate);
    int presses = 0;
    tool->addEventListener(reel::MouseEvent::MOUSE_DOWN, [&](reel::Event&) { ++presses; });
    tap(120, 120);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(badge->visible());
    EXPECT_EQ(adRequests(), 0u);
}

TEST_F(GetFreePropertyTest, InterceptingOnTheStageTakesOnlyPressesOverTheControl) {
    // With true the gate listens on the stage, so it sees presses meant for other objects and has
    // to let them through unspent.
    auto gate = std::make_shared<GetFreeProperty>(badge, true);
    PropertyManager::addProperty(tool, gate);
    int elsewhere = 0;
    auto other = box(250, 400, 50, 50);
    other->addEventListener(reel::MouseEvent::CLICK, [&](reel::Event&) { ++elsewhere; });

    tap(270, 420);
    tap(10, 10);
    EXPECT_EQ(elsewhere, 1);
    EXPECT_EQ(adRequests(), 0u);
    EXPECT_TRUE(badge->visible());
    EXPECT_EQ(gate->ui(), tool);

    tap(120, 120);
    EXPECT_EQ(adRequests(), 1u);
    EXPECT_FALSE(badge->visible());
    EXPECT_EQ(gate->ui(), nullptr);
    tap(120, 120);
    EXPECT_EQ(adRequests(), 1u);
}

TEST_F(GetFreePropertyTest, EveryGatedControlAsksOnItsOwnFirstPressHoweverSoon) {
    auto second = box(200, 100, 60, 60);
    PropertyManager::addProperty(tool, std::make_shared<GetFreeProperty>(badge));
    // This gate has no badge, so ending must also work with nothing to hide. Each gate spends its
    // own first press: four taps give two requests.
    PropertyManager::addProperty(second, std::make_shared<GetFreeProperty>());
    tap(120, 120);
    tap(220, 120);
    EXPECT_EQ(adRequests(), 2u);
    tap(120, 120);
    tap(220, 120);
    EXPECT_EQ(adRequests(), 2u);
}

TEST_F(GetFreePropertyTest, GateWithoutAHostStillEndsAndHidesItsBadge) {
    // The services go before the gate is attached, so the press finds no host to ask. The control
    // must not stay locked because of that.
    reel::ServiceSlot::reset();
    API::reset();
    auto gate = std::make_shared<GetFreeProperty>(badge);
    PropertyManager::addProperty(tool, gate);
    tap(120, 120);
    EXPECT_FALSE(badge->visible());
    EXPECT_EQ(gate->ui(), nullptr);
}

}  // namespace
}  // namespace kh::test
