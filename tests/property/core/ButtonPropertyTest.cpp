/*
 * Checks that an attached button property shrinks its control to 0.8 of its size on a press, plays
 * a click, and restores the size after the release. Tests send pointer calls to the stage, move
 * the clock with advance() in milliseconds, then read the control's size and the sound log. A
 * shrink has settled after 200 ms and a return after 300 ms, so shorter steps catch the control in
 * between. The last two fixtures cover running without loaded sounds and a property that clicks
 * without resizing.
 */
#include "assets/SoundAssets.h"
#include "property/core/ButtonFixture.h"
#include "property/core/ButtonProperty.h"
#include "property/core/ClickSoundProperty.h"
#include "property/inner/PropertyManager.h"

#include <gtest/gtest.h>

namespace kh::test {
namespace {

class ButtonPropertyTest : public ButtonFixture {
  protected:
    void SetUp() override {
        ButtonFixture::SetUp();
        control = box(100, 200, 100, 40);
        button = std::make_shared<ButtonProperty>();
        PropertyManager::addProperty(control, button);
    }

    void expectSize(double w, double h) {
        EXPECT_NEAR(control->width(), w, 1e-6);
        EXPECT_NEAR(control->height(), h, 1e-6);
    }

    std::shared_ptr<reel::Sprite> control;
    std::shared_ptr<ButtonProperty> button;
};

TEST_F(ButtonPropertyTest, APressShrinksAndClicksAndAReleaseAnywhereRestores) {
    stage.pointerDown(150, 220);
    EXPECT_EQ(button->restingWidth(), 100);
    EXPECT_EQ(button->restingHeight(), 40);
    // Asserted rather than expected, because the lines below index entry 0 of the log.
    ASSERT_EQ(sound.playLog().size(), 1u);
    EXPECT_EQ(sound.playLog()[0].sound, SoundAssets::clickSymbol(1));
    EXPECT_EQ(sound.playLog()[0].startMs, 0);
    EXPECT_LE(sound.playLog()[0].loops, 1);
    advance(100);
    EXPECT_LT(control->width(), 100);
    EXPECT_GT(control->width(), 80);
    advance(100);
    expectSize(80, 32);

    stage.pointerUp(5, 5);  // far off the control
    advance(150);
    EXPECT_GT(control->width(), 80);
    EXPECT_LT(control->width(), 100);
    advance(150);
    expectSize(100, 40);
    EXPECT_EQ(sound.playLog().size(), 1u) << "the release plays nothing";
}

// The resting size is taken once: after the resize to 200 x 80 a press still goes to 80 x 32, not
// 160 x 64, and the release brings back 100 x 40.
TEST_F(ButtonPropertyTest, LaterPressesKeepTheSizeOfTheFirstPress) {
    tap(150, 220);
    advance(300);
    control->setWidth(200);
    control->setHeight(80);
    stage.pointerDown(150, 220);
    advance(200);
    expectSize(80, 32);
    stage.pointerUp(150, 220);
    advance(300);
    expectSize(100, 40);
}

TEST_F(ButtonPropertyTest, APressDuringTheReturnShrinksAgain) {
    tap(150, 220);
    advance(100);
    stage.pointerDown(150, 220);
    // Long enough for the shrink to settle even if the return, interrupted at 100 of its 300 ms,
    // were still running against it.
    advance(400);
    expectSize(80, 32);
    stage.pointerUp(150, 220);
    advance(300);
    expectSize(100, 40);
    EXPECT_EQ(sound.playLog().size(), 2u);
}

TEST_F(ButtonPropertyTest, AfterRemovalPressesDoNothingButAPressUnderWayStillRestores) {
    stage.pointerDown(150, 220);
    advance(200);
    PropertyManager::removeProperty(button);
    EXPECT_EQ(button->ui(), control) << "the link stays after dispose";
    stage.pointerUp(150, 220);
    advance(300);
    expectSize(100, 40);

    // Drops the click of the first press, so the log shows just what happens after removal.
    sound.clearLog();
    stage.pointerDown(150, 220);
    advance(200);
    expectSize(100, 40);
    EXPECT_TRUE(sound.playLog().empty());
    stage.pointerUp(150, 220);

    // Attached again, it shrinks to the size recorded at its very first press.
    control->setWidth(150);
    PropertyManager::addProperty(control, button);
    stage.pointerDown(150, 220);
    advance(200);
    // Measuring afresh would give a width of 120, which is 0.8 of 150.
    expectSize(80, 32);
}

TEST_F(ButtonPropertyTest, TheSweepLeavesButtons) {
    // SetUp attached the button without a name; it is detached and added again as "b" so that it
    // can be looked up after 30 simulated seconds.
    PropertyManager::removeProperty(button);
    PropertyManager::addProperty(control, button, "b");
    advance(30000);
    EXPECT_EQ(PropertyManager::getProperty("b"), button);
}

TEST_F(ButtonPropertyTest, ButtonsWithoutASoundShareOneAndQuickPressesOverlap) {
    auto second = std::make_shared<ButtonProperty>();
    // Without this check, two null sounds would pass the equality below.
    ASSERT_NE(button->clickSound(), nullptr);
    EXPECT_EQ(second->clickSound(), button->clickSound());
    EXPECT_EQ(second->clickSound(), SoundAssets::getClickSound());
    tap(150, 220);
    advance(20);
    tap(150, 220);
    EXPECT_EQ(sound.playingCount(), 2u);
}

TEST_F(ButtonPropertyTest, AGivenSoundIsPlayedInstead) {
    auto other = box(10, 10, 40, 40);
    PropertyManager::addProperty(other,
                                 std::make_shared<ButtonProperty>(SoundAssets::getClickSound(3)));
    // This point lies outside the fixture's own control, so its default click cannot enter the
    // log.
    tap(20, 20);
    EXPECT_EQ(played(), std::vector<std::string>{SoundAssets::clickSymbol(3)});
}

TEST_F(ButtonPropertyTest, TheControlsListenersDoNotKeepTheButtonAlive) {
    std::weak_ptr<ButtonProperty> watch = button;
    PropertyManager::removeProperty(button);
    // After the removal this is the last strong reference, so the weak pointer expires unless a
    // listener left on the control holds the button.
    button.reset();
    EXPECT_TRUE(watch.expired());
    tap(150, 220);
    advance(300);
    expectSize(100, 40);
    EXPECT_TRUE(sound.playLog().empty());
}

TEST_F(ButtonPropertyTest, AControlTakenAwayMidPressIsStillRestored) {
    stage.pointerDown(150, 220);
    advance(200);
    stage.removeChild(control.get());
    stage.pointerUp(150, 220);
    advance(300);
    expectSize(100, 40);
}

// Derives from PropertyFixture directly and so skips the loadUiSounds() call in ButtonFixture.
class SilentButtonTest : public PropertyFixture {};

TEST_F(SilentButtonTest, WithoutTheSoundsAButtonStillShrinksSilently) {
    auto control = box(0, 0, 50, 50);
    auto button = std::make_shared<ButtonProperty>();
    EXPECT_EQ(button->clickSound(), nullptr);
    PropertyManager::addProperty(control, button);
    stage.pointerDown(10, 10);
    advance(200);
    EXPECT_NEAR(control->width(), 40, 1e-6);
    EXPECT_TRUE(sound.playLog().empty());
}

class ClickSoundPropertyTest : public ButtonFixture {};

TEST_F(ClickSoundPropertyTest, EachPressPlaysOnceUntilRemoved) {
    auto control = box(0, 0, 50, 50);
    auto click = std::make_shared<ClickSoundProperty>();
    EXPECT_EQ(click->clickSound(), SoundAssets::getClickSound());
    PropertyManager::addProperty(control, click);
    tap(10, 10);
    tap(10, 10);
    EXPECT_EQ(played(), (std::vector<std::string>(2, SoundAssets::clickSymbol(1))));
    EXPECT_EQ(sound.playingCount(), 2u);
    advance(300);
    EXPECT_NEAR(control->width(), 50, 1e-6) << "no press feedback";

    // Removes by control instead of by property; the property keeps its ui() link but no longer
    // hears presses.
    PropertyManager::removeProperty(control);
    EXPECT_EQ(click->ui(), control);
    tap(10, 10);
    EXPECT_EQ(sound.playLog().size(), 2u);
}

}  // namespace
}  // namespace kh::test
