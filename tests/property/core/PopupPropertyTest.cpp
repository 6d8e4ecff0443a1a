/*
 * Checks the popup property, which puts a panel into a wrapper centred on the stage, lays a
 * backdrop beneath it and animates both in and out. Tests open a popup under a registry key, step
 * the clock by hand and then close it by a CLOSE event on the panel, a click on the backdrop or
 * removal by key. The entrance takes 600 ms and the exit 300 ms; wrapper and backdrop leave the
 * stage only when the exit has run out. Opening also hides a visible banner ad, and closing asks
 * for it back.
 */
#include "kit/api/AdAPI.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyManager.h"
#include "property/utils/StagedPropertyFixture.h"
#include "reel/display/DisplayEvents.h"

#include <gmock/gmock.h>

#include <cmath>

namespace kh::test {
namespace {

using ::testing::ElementsAre;

class PopupPropertyTest : public StagedPropertyFixture {
  protected:
    // Registers the popup under key, which later calls use for removal. The returned pointer is a
    // second owner beside the registry, so a test that needs the popup to die must drop it.
    std::shared_ptr<PopupProperty> open(const std::shared_ptr<reel::DisplayObject>& panel,
                                        const std::string& key = "gameOver",
                                        bool removeWhenClickOutside = false, double scaleNum = 0.6,
                                        PopupProperty::SoundPtr openSound = nullptr) {
        auto popup = std::make_shared<PopupProperty>(removeWhenClickOutside, openSound, scaleNum);
        PropertyManager::addProperty(panel, popup, key);
        return popup;
    }

    // The wrapper's size once the 0.6 s entrance is over.
    static constexpr double kEntranceMs = 600;
    static constexpr double kExitMs = 300;
};

TEST_F(PopupPropertyTest, OpensCentredOverADimmingBackdropWithAGrowingFadingEntrance) {
    auto under = box(0, 0, 375, 512);
    // Drawn off its origin and placed anywhere: neither matters.
    auto panel = makeBox(0, 0, 200, 100);
    panel->graphics().clear();
    panel->graphics().beginFill(0x123456);
    panel->graphics().drawRect(-30, 10, 200, 100);
    panel->graphics().endFill();
    panel->setPosition(300, 400);
    // The panel already has a parent, so opening must move it into the wrapper and leave this one
    // empty.
    auto oldParent = box(0, 0, 10, 10);
    oldParent->addChild(panel);

    auto popup = open(panel);

    ASSERT_TRUE(popup->backdrop());
    ASSERT_TRUE(popup->wrapper());
    const auto& backdrop = popup->backdrop();
    const auto& wrapper = popup->wrapper();
    EXPECT_EQ(popup->ui(), wrapper);
    EXPECT_EQ(panel->parent(), wrapper.get());
    EXPECT_EQ(oldParent->numChildren(), 0);
    // Backdrop over everything that was there, the wrapper above it.
    ASSERT_EQ(stage.numChildren(), 4);
    // Indexes 0 and 1 are under and oldParent. The assertion on the child count comes first so
    // that these lookups stay in range.
    EXPECT_EQ(stage.getChildAt(2), backdrop.get());
    EXPECT_EQ(stage.getChildAt(3), wrapper.get());
    EXPECT_DOUBLE_EQ(backdrop->x(), 0);
    EXPECT_DOUBLE_EQ(backdrop->y(), 0);
    EXPECT_DOUBLE_EQ(backdrop->width(), 375);
    EXPECT_DOUBLE_EQ(backdrop->height(), 512);
    EXPECT_DOUBLE_EQ(backdrop->alpha(), 1);

    // The panel's box is centred on the wrapper's origin.
    EXPECT_DOUBLE_EQ(panel->x(), 300 - (100 + 300 - 30));
    // The drawing spans -30 to 170 across and 10 to 110 down, so its middle is (70, 60) in the
    // panel's own coordinates. The panel therefore sits at (-70, -60), whatever its former
    // position was.
    EXPECT_DOUBLE_EQ(panel->y(), 400 - (50 + 400 + 10));
    EXPECT_DOUBLE_EQ(wrapper->x(), 375.0 / 2);
    EXPECT_DOUBLE_EQ(wrapper->y(), 512.0 / 2);

    // Entrance: from nothing and transparent, to the fitted size in whole units, where
    // the renderer is told it comes to rest.
    EXPECT_DOUBLE_EQ(wrapper->alpha(), 0);
    EXPECT_NEAR(wrapper->width(), 0, 1e-9);
    // The resting transform is set while the wrapper still has no size; the end of this test
    // compares it with the transform actually reached.
    ASSERT_TRUE(wrapper->restingTransform().has_value());
    // Half the time gives more than half the opacity, so the fade is fast at first and slows
    // towards its end.
    advance(kEntranceMs / 2);
    EXPECT_GT(wrapper->alpha(), 0.5);
    EXPECT_LT(wrapper->alpha(), 1);
    advance(kEntranceMs / 2);
    // 200 / 375 > 100 / 512: fitted by width to 0.6 of the stage, 225 wide.
    EXPECT_DOUBLE_EQ(wrapper->alpha(), 1);
    EXPECT_NEAR(wrapper->width(), 225, 1e-9);
    // The scale is 225 / 200 = 1.125, which gives a height of 112.5; the fraction is dropped.
    EXPECT_NEAR(wrapper->height(), 112, 1e-9);
    EXPECT_FALSE(world.tweens.isTweening(wrapper.get()));
    // All six matrix members are compared, since a match in size alone would miss a wrong position
    // or skew.
    const reel::Matrix rest = *wrapper->restingTransform(), now = wrapper->transformMatrix();
    for (const double d : {rest.a - now.a, rest.b - now.b, rest.c - now.c, rest.d - now.d,
                           rest.tx - now.tx, rest.ty - now.ty})
        EXPECT_NEAR(d, 0, 1e-9);
    // The stage point at the panel's centre is the stage's centre.
    const reel::Rectangle onStage = panel->getBounds(&stage);
    EXPECT_NEAR(onStage.x + onStage.width / 2, 375.0 / 2, 1e-9);
    EXPECT_NEAR(onStage.y + onStage.height / 2, 512.0 / 2, 1e-9);
}

// One fitting example: the stage size in design units, the panel's own size and requested share of
// the stage, then the wrapper size expected after the entrance.
struct FitCase {
    const char* name;
    int designWidth, designHeight;
    double panelWidth, panelHeight, scaleNum;
    double width, height;
};

class PopupFitTest : public PopupPropertyTest, public ::testing::WithParamInterface<FitCase> {};

// The side with the larger panel-to-stage ratio gets scaleNum of the stage, and the other side
// follows in proportion. Picking the smaller ratio could push the panel past the stage's edge.
TEST_P(PopupFitTest, FitsAlongTheSideThatFillsMoreOfTheStage) {
    const FitCase& c = GetParam();
    // An even stretch: the stage correction changes nothing.
    measure(c.designWidth, c.designHeight, c.designWidth * 2.0, c.designHeight * 2.0);
    auto popup = open(makeBox(0, 0, c.panelWidth, c.panelHeight), "fit", false, c.scaleNum);
    advance(kEntranceMs);
    EXPECT_NEAR(popup->wrapper()->width(), c.width, 1e-9);
    EXPECT_NEAR(popup->wrapper()->height(), c.height, 1e-9);
    EXPECT_DOUBLE_EQ(popup->wrapper()->x(), c.designWidth / 2.0);
    EXPECT_DOUBLE_EQ(popup->wrapper()->y(), c.designHeight / 2.0);
}

// For wide_by_width, 500 / 600 exceeds 400 / 900, so the width is 0.6 * 600 = 360 and the height
// 400 * 360 / 500 = 288. For tall_by_height, 600 / 900 exceeds 300 / 600, so the height is 0.6 *
// 900 = 540 and the width 270. The palm band caps 1.1 * 375 = 412.5 at 375 - 2 * 15 = 345. In
// whole_units, 0.7 * 375 = 262.5 becomes 262.
INSTANTIATE_TEST_SUITE_P(
    Sides, PopupFitTest,
    ::testing::Values(FitCase{"wide_by_width", 600, 900, 500, 400, 0.6, 360, 288},
                      FitCase{"tall_by_height", 600, 900, 300, 600, 0.6, 270, 540},
                      // Asked to fill more than the stage: it stops at the palm band,
                      // 4 % of the 750-pixel short side (15 units) along every edge.
                      FitCase{"kept_inside_the_palm_band", 375, 512, 300, 150, 1.1, 345, 172},
                      // Fractions of the fitted size are dropped.
                      FitCase{"whole_units", 375, 512, 301, 100, 0.7, 262, 87}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PopupPropertyTest, BackdropTakesEveryPressOutsideThePopup) {
    // Covers the whole stage, so a press that got through the backdrop anywhere would be counted.
    auto under = box(0, 0, 375, 512);
    int underPresses = 0;
    under->addEventListener(reel::MouseEvent::MOUSE_DOWN, [&](reel::Event&) { ++underPresses; });
    auto panel = makeBox(0, 0, 200, 100);
    int panelClicks = 0;
    panel->addEventListener(reel::MouseEvent::CLICK, [&](reel::Event&) { ++panelClicks; });
    auto popup = open(panel);
    advance(kEntranceMs);

    // The fitted popup spans roughly x 75 to 300 and y 200 to 312, so this point is on the
    // backdrop alone.
    tap(10, 10);
    EXPECT_EQ(underPresses, 0);
    EXPECT_EQ(stage.hitTarget(10, 10), popup->backdrop().get());
    // Without removeWhenClickOutside a click outside leaves it open.
    advance(kExitMs);
    EXPECT_EQ(popup->ui(), popup->wrapper());

    tap(375.0 / 2, 512.0 / 2);
    EXPECT_EQ(panelClicks, 1);
}

TEST_F(PopupPropertyTest, ClickOnTheBackdropClosesWhenAskedFor) {
    auto popup = open(makeBox(0, 0, 200, 100), "outside", true);
    advance(kEntranceMs);
    // Own copies of the pointers are kept because the popup drops its backdrop on closing, and the
    // parents are inspected after that.
    const auto wrapper = popup->wrapper();
    const auto backdrop = popup->backdrop();
    tap(375.0 / 2, 512.0 / 2);
    EXPECT_EQ(popup->ui(), wrapper) << "a click on the panel is not outside";

    tap(5, 500);
    advance(kExitMs);
    EXPECT_EQ(popup->ui(), nullptr);
    EXPECT_EQ(wrapper->parent(), nullptr);
    EXPECT_EQ(backdrop->parent(), nullptr);
    EXPECT_EQ(stage.numChildren(), 0);
    // The entry stays until the sweep finds the property without its display object.
    EXPECT_EQ(PropertyManager::getProperty("outside"), popup);
    // Closing by click does not touch the registry. The sweep removes the entry because ui() has
    // become null.
    PropertyManager::gc();
    EXPECT_EQ(PropertyManager::getProperty("outside"), nullptr);
}

TEST_F(PopupPropertyTest, CloseEventFromThePanelPlaysTheExitAndTakesEverythingOff) {
    auto panel = makeBox(0, 0, 200, 100);
    auto popup = open(panel);
    advance(kEntranceMs);
    const auto wrapper = popup->wrapper();
    const auto backdrop = popup->backdrop();
    const double width = wrapper->width();
    const double height = wrapper->height();

    // The panel needs no reference to its popup: dispatching CLOSE on itself is enough, as the
    // popup listens there.
    panel->dispatchEvent(PopupProperty::CLOSE);
    // Stops one tick short of the end, to show that nothing is detached early even though both
    // objects are almost transparent.
    advance(kExitMs - kTickMs);
    EXPECT_EQ(popup->ui(), wrapper) << "still closing";
    EXPECT_EQ(wrapper->parent(), &stage);
    EXPECT_LT(wrapper->alpha(), 0.1);
    EXPECT_LT(backdrop->alpha(), 0.1);
    advance(kTickMs);
    EXPECT_EQ(popup->ui(), nullptr);
    EXPECT_EQ(wrapper->parent(), nullptr);
    EXPECT_EQ(backdrop->parent(), nullptr);
    EXPECT_EQ(popup->backdrop(), nullptr);
    // The exit scales down to CLOSED_SCALE times the size at its start, not to zero, so only the
    // alpha makes the wrapper vanish.
    EXPECT_NEAR(wrapper->width(), width * PopupProperty::CLOSED_SCALE, 1e-9);
    EXPECT_NEAR(wrapper->height(), height * PopupProperty::CLOSED_SCALE, 1e-9);
    EXPECT_DOUBLE_EQ(wrapper->alpha(), 0);
    // The panel leaves with its wrapper.
    EXPECT_EQ(panel->parent(), wrapper.get());
    EXPECT_EQ(panel->stage(), nullptr);

    // Further close requests find nothing to close.
    panel->dispatchEvent(PopupProperty::CLOSE);
    // The entry is still registered because no sweep has run, so this reaches a popup that has
    // already closed. It must neither fail nor put anything back on the stage.
    PropertyManager::removeProperty("gameOver");
    advance(kExitMs);
    EXPECT_EQ(stage.numChildren(), 0);
}

TEST_F(PopupPropertyTest, RemovalByKeyEndsTheEntryAtOnceAndTheExitStillCleansUp) {
    auto panel = makeBox(0, 0, 200, 100);
    std::weak_ptr<PopupProperty> weakPopup;
    std::shared_ptr<reel::DisplayObject> wrapper;
    {
        // The scope drops the test's own shared pointer, leaving just the weak one to watch the
        // lifetime. The wrapper is held separately so that its parent can still be checked.
        auto popup = open(panel);
        weakPopup = popup;
        wrapper = popup->wrapper();
    }
    advance(kEntranceMs);

    // By the panel: the property's display object is the wrapper.
    PropertyManager::removeProperty(panel);
    EXPECT_NE(PropertyManager::getProperty("gameOver"), nullptr);

    PropertyManager::removeProperty("gameOver");
    EXPECT_EQ(PropertyManager::getProperty("gameOver"), nullptr);
    EXPECT_EQ(wrapper->parent(), &stage) << "the exit runs for 0.3 s";
    // Nobody holds the property now; its exit must still take panel and backdrop off,
    // or the stage would stay blocked.
    advance(kExitMs);
    EXPECT_EQ(stage.numChildren(), 0);
    // Expiry shows that the finished exit leaves no owner behind, such as a listener or tween that
    // still holds the popup.
    EXPECT_TRUE(weakPopup.expired());
}

TEST_F(PopupPropertyTest, CloseDuringTheEntranceShrinksFromTheSizeReached) {
    auto popup = open(makeBox(0, 0, 200, 100));
    // A third of the entrance, so the wrapper is somewhere between nothing and its full width of
    // 225.
    advance(200);
    const auto wrapper = popup->wrapper();
    const double reached = wrapper->width();
    ASSERT_GT(reached, 0);
    ASSERT_LT(reached, 225);
    PropertyManager::removeProperty("gameOver");
    advance(kExitMs);
    // Starting the exit from the full size instead would make the half-open popup jump before it
    // shrinks.
    EXPECT_NEAR(wrapper->width(), reached * PopupProperty::CLOSED_SCALE, 1e-9);
    EXPECT_EQ(wrapper->parent(), nullptr);
}

TEST_F(PopupPropertyTest, BannerHiddenWhileOpenAndShownAgainByThePopupThatHidIt) {
    AdAPI::showBannerAd();
    // Drops the request made by showBannerAd, so that bannerRequests() holds just what the popups
    // cause.
    world.host.calls.clear();
    auto first = open(makeBox(0, 0, 100, 100), "first");
    EXPECT_TRUE(first->bannerAdVisible());
    EXPECT_FALSE(AdAPI::bannerAdIsVisible());
    auto second = open(makeBox(0, 0, 100, 100), "second");
    EXPECT_FALSE(second->bannerAdVisible()) << "the first one hid it";
    EXPECT_THAT(bannerRequests(), ElementsAre(false));

    // Popups may close in any order, so each remembers whether it was the one that hid the banner.
    // The second one found it hidden and must not show it while the first is still open.
    PropertyManager::removeProperty("second");
    EXPECT_FALSE(AdAPI::bannerAdIsVisible());
    PropertyManager::removeProperty("first");
    // No time has passed since the removal: the banner returns when the exit starts, not when it
    // ends.
    EXPECT_TRUE(AdAPI::bannerAdIsVisible());
    EXPECT_THAT(bannerRequests(), ElementsAre(false, true));
}

TEST_F(PopupPropertyTest, BannerThatWasOffStaysOff) {
    // No banner was shown beforehand, so the popup has nothing to hide and must not turn one on
    // when it closes.
    open(makeBox(0, 0, 100, 100));
    PropertyManager::removeProperty("gameOver");
    advance(kExitMs);
    EXPECT_TRUE(bannerRequests().empty());
    EXPECT_FALSE(AdAPI::bannerAdIsVisible());
}

TEST_F(PopupPropertyTest, SecondCloseWithinTheExitRestartsItAndRemovesOnce) {
    AdAPI::showBannerAd();
    world.host.calls.clear();
    auto panel = makeBox(0, 0, 200, 100);
    auto popup = open(panel);
    advance(kEntranceMs);
    const auto wrapper = popup->wrapper();
    int removals = 0;
    wrapper->addEventListener(reel::DisplayEvent::REMOVED_FROM_STAGE,
                              [&](reel::Event&) { ++removals; });

    panel->dispatchEvent(PopupProperty::CLOSE);
    // Halfway through the first exit. The second close then starts a new 300 ms from the size
    // reached here, so the wrapper leaves at 450 ms after the first close instead of 300.
    advance(150);
    const double midway = wrapper->width();
    PropertyManager::removeProperty("gameOver");
    advance(kExitMs - kTickMs);
    EXPECT_EQ(wrapper->parent(), &stage) << "only the last exit removes";
    advance(kTickMs);
    EXPECT_EQ(wrapper->parent(), nullptr);
    EXPECT_NEAR(wrapper->width(), midway * PopupProperty::CLOSED_SCALE, 1e-9);
    EXPECT_EQ(removals, 1);
    // The one false comes from opening. Each of the two closes asks for the banner again, so true
    // appears twice.
    EXPECT_THAT(bannerRequests(), ElementsAre(false, true, true));
}

TEST_F(PopupPropertyTest, PlaysItsOpenSoundOnceFromTheStart) {
    open(makeBox(0, 0, 100, 100), "Tool11Panel", false, 1.1, tone("panel"));
    // The sound is logged on opening, before the clock moves. The same count after the exit shows
    // that closing replays nothing.
    ASSERT_EQ(sound.playLog().size(), 1u);
    EXPECT_EQ(sound.playLog()[0].sound, "panel");
    advance(kEntranceMs);
    PropertyManager::removeProperty("Tool11Panel");
    advance(kExitMs);
    EXPECT_EQ(sound.playLog().size(), 1u);
}

TEST_F(PopupPropertyTest, OpensAgainAfterItClosed) {
    auto panel = makeBox(0, 0, 200, 100);
    auto popup = std::make_shared<PopupProperty>();
    PropertyManager::addProperty(panel, popup, "again");
    // Removed before the entrance has advanced, so the exit starts from zero size and must still
    // clear the stage.
    PropertyManager::removeProperty("again");
    advance(kExitMs);
    ASSERT_EQ(stage.numChildren(), 0);

    PropertyManager::addProperty(panel, popup, "again");
    advance(kEntranceMs);
    // One backdrop and one wrapper; leftovers of the first opening would raise the count.
    ASSERT_EQ(stage.numChildren(), 2);
    EXPECT_EQ(panel->parent(), popup->wrapper().get());
    // The full 225 shows that the closing scale of the first round does not carry over into the
    // second fit.
    EXPECT_NEAR(popup->wrapper()->width(), 225, 1e-9);
    EXPECT_DOUBLE_EQ(popup->wrapper()->alpha(), 1);
}

}  // namespace
}  // namespace kh::test
