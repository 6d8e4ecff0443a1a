/*
 * Checks a two-state button and the sound button built on it. A click flips the state, moves a
 * clip to frame 1 for off or frame 2 for on, and raises CHANGE on the control and then on the
 * property. The sound button ties that state to a mute flag shared by all its instances and to the
 * global volume, and it accepts nothing but a clip of exactly two frames.
 */
#include "assets/SoundAssets.h"
#include "kit/api/GameError.h"
#include "property/core/ButtonFixture.h"
#include "property/core/SoundControllerButtonProperty.h"
#include "property/core/ToggleButtonProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/sound/SoundChannel.h"

#include <gtest/gtest.h>

namespace kh::test {
namespace {

class ToggleButtonPropertyTest : public ButtonFixture {
  protected:
    // Counts change events heard on the control and on the property.
    void count(ToggleButtonProperty& toggle, reel::DisplayObject& control) {
        toggle.addEventListener(ToggleButtonProperty::CHANGE,
                                [this](reel::Event&) { ++onProperty; });
        control.addEventListener(ToggleButtonProperty::CHANGE, [this](reel::Event&) {
            ++onControl;
            // Evaluated while the control's listener runs. On the first change onControl is 1, and
            // onProperty is still 0 if the control hears it first; in the opposite order 1 < 1
            // gives false.
            controlFirst = onProperty < onControl;
        });
    }
    int onProperty = 0;
    int onControl = 0;
    bool controlFirst = false;
};

struct InitialState {
    bool toggled;
    int frame;
};

class ToggleInitTest : public ToggleButtonPropertyTest,
                       public ::testing::WithParamInterface<InitialState> {};

TEST_P(ToggleInitTest, AttachingShowsTheFrameOfTheState) {
    auto control = clip(2);
    // Starts on the opposite frame and playing, so attaching has to both move the clip and stop it
    // for the checks to pass.
    control->gotoAndStop(GetParam().frame == 1 ? 2 : 1);
    control->play();
    auto toggle = std::make_shared<ToggleButtonProperty>(nullptr, GetParam().toggled);
    PropertyManager::addProperty(control, toggle);
    EXPECT_EQ(control->currentFrame(), GetParam().frame);
    EXPECT_FALSE(control->isPlaying());
    EXPECT_EQ(toggle->toggled(), GetParam().toggled);
}

INSTANTIATE_TEST_SUITE_P(States, ToggleInitTest,
                         ::testing::Values(InitialState{false, 1}, InitialState{true, 2}));

TEST_F(ToggleButtonPropertyTest, AClickFlipsTheStateAndTheFrameAndRaisesChange) {
    auto control = clip(2);
    auto toggle = std::make_shared<ToggleButtonProperty>();
    PropertyManager::addProperty(control, toggle);
    count(*toggle, *control);
    tap(30, 30);
    EXPECT_TRUE(toggle->toggled());
    EXPECT_EQ(control->currentFrame(), 2);
    EXPECT_EQ(onControl, 1);
    EXPECT_EQ(onProperty, 1);
    // The order matters to listeners on the property: by the time they run, the control's own
    // listeners have finished.
    EXPECT_TRUE(controlFirst);
    EXPECT_EQ(played(), std::vector<std::string>{SoundAssets::clickSymbol(1)}) << "press feedback";
    tap(30, 30);
    EXPECT_FALSE(toggle->toggled());
    EXPECT_EQ(control->currentFrame(), 1);
    EXPECT_EQ(onProperty, 2);
}

TEST_F(ToggleButtonPropertyTest, SettingTheCurrentValueDoesNothing) {
    auto control = clip(2);
    auto toggle = std::make_shared<ToggleButtonProperty>(nullptr, true);
    PropertyManager::addProperty(control, toggle);
    count(*toggle, *control);
    // Puts the frame out of step with the state on purpose. If setting the same value were not
    // ignored, the clip would jump back to frame 2.
    control->gotoAndStop(1);
    toggle->setToggled(true);
    EXPECT_EQ(control->currentFrame(), 1);
    EXPECT_EQ(onProperty + onControl, 0);
}

TEST_F(ToggleButtonPropertyTest, AfterRemovalClicksNoLongerFlipButTheStateSurvives) {
    auto control = clip(2);
    auto toggle = std::make_shared<ToggleButtonProperty>();
    PropertyManager::addProperty(control, toggle);
    tap(30, 30);
    // Removal takes away the click handling, not the state or the link to the control, which is
    // why setToggled below can still move the frame.
    PropertyManager::removeProperty(toggle);
    tap(30, 30);
    EXPECT_TRUE(toggle->toggled());
    EXPECT_EQ(control->currentFrame(), 2);
    // Set in code while detached, it still changes its control's frame.
    toggle->setToggled(false);
    EXPECT_EQ(control->currentFrame(), 1);
    PropertyManager::addProperty(control, toggle);
    // The state was false before this tap. Ending on true shows one flip per click; a click
    // listener left from the first attachment would flip it back.
    tap(30, 30);
    EXPECT_TRUE(toggle->toggled());
}

TEST_F(ToggleButtonPropertyTest, AControlThatIsNotAClipStillToggles) {
    // A plain sprite has no frames to show, so the state and the events have to work without them.
    auto control = box(0, 0, 40, 40);
    auto toggle = std::make_shared<ToggleButtonProperty>();
    PropertyManager::addProperty(control, toggle);
    count(*toggle, *control);
    tap(10, 10);
    EXPECT_TRUE(toggle->toggled());
    EXPECT_EQ(onControl, 1);
}

class SoundControllerTest : public ToggleButtonPropertyTest {};

TEST_F(SoundControllerTest, AClickMutesTheWholeGameAndAnotherUnmutes) {
    auto control = clip(2);
    auto soundButton = std::make_shared<SoundControllerButtonProperty>();
    PropertyManager::addProperty(control, soundButton);
    EXPECT_EQ(control->currentFrame(), 1);
    EXPECT_EQ(sound.globalVolume(), 1);

    tap(30, 30);
    EXPECT_TRUE(SoundControllerButtonProperty::mute());
    EXPECT_EQ(sound.globalVolume(), 0);
    EXPECT_EQ(control->currentFrame(), 2);
    // Guards back(), which is undefined on an empty container.
    ASSERT_FALSE(sound.channels().empty());
    EXPECT_EQ(sound.channels().back()->effectiveVolume(), 0) << "the click itself is muted";

    tap(30, 30);
    EXPECT_FALSE(SoundControllerButtonProperty::mute());
    // Unmuting returns the global volume to 1.
    EXPECT_EQ(sound.globalVolume(), 1);
    EXPECT_EQ(control->currentFrame(), 1);
}

TEST_F(SoundControllerTest, ALaterButtonShowsTheStateAnEarlierOneLeft) {
    auto first = clip(2);
    PropertyManager::addProperty(first, std::make_shared<SoundControllerButtonProperty>());
    tap(30, 30);
    // The first button leaves both the stage and the registry, so what the second one shows can
    // come only from the shared flag.
    stage.removeChild(first.get());
    PropertyManager::removeProperty(first);

    sound.setGlobalVolume(1);  // as if something else had touched it
    auto second = clip(2);
    auto later = std::make_shared<SoundControllerButtonProperty>();
    PropertyManager::addProperty(second, later);
    EXPECT_TRUE(later->toggled());
    EXPECT_EQ(second->currentFrame(), 2);
    EXPECT_EQ(sound.globalVolume(), 0) << "attaching applies the shared flag again";
}

// Unlike the plain toggle, the sound button applies the volume even when the value is unchanged,
// which repairs a volume altered elsewhere. CHANGE still stays silent, since the state did not
// move.
TEST_F(SoundControllerTest, SettingTheCurrentValueStillSetsTheVolume) {
    auto control = clip(2);
    auto soundButton = std::make_shared<SoundControllerButtonProperty>();
    PropertyManager::addProperty(control, soundButton);
    count(*soundButton, *control);
    sound.setGlobalVolume(0.5);
    soundButton->setToggled(false);
    EXPECT_EQ(sound.globalVolume(), 1);
    EXPECT_EQ(onProperty + onControl, 0);
}

// Controls a sound button refuses.
enum class Control { Sprite, OneFrame, ThreeFrames };

class WrongControlTest : public SoundControllerTest,
                         public ::testing::WithParamInterface<Control> {};

// Registration happens before the check that throws, so the property can be found under its key
// although it was never wired to the control.
TEST_P(WrongControlTest, IsRefusedWithTheFixedMessageAndStaysRegisteredWithoutBehaviour) {
    std::shared_ptr<reel::Sprite> control;
    switch (GetParam()) {
        case Control::Sprite:
            control = box(20, 20, 60, 60);
            break;
        case Control::OneFrame:
            control = clip(1);
            break;
        case Control::ThreeFrames:
            control = clip(3);
            break;
    }
    auto soundButton = std::make_shared<SoundControllerButtonProperty>();
    try {
        PropertyManager::addProperty(control, soundButton, "sound");
        // Reached only if nothing was thrown; FAIL returns from the test, so the checks below do
        // not run.
        FAIL() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "声音控制按钮必须是2帧的MovieClip!");
    }
    EXPECT_EQ(PropertyManager::getProperty("sound"), soundButton);
    tap(30, 30);
    EXPECT_FALSE(SoundControllerButtonProperty::mute());
    EXPECT_EQ(sound.globalVolume(), 1);
    // An empty log shows that even the press feedback sound is missing, not just the muting.
    EXPECT_TRUE(sound.playLog().empty());
}

// Covers both sides of the frame rule, one too few and one too many, plus a control without
// frames.
INSTANTIATE_TEST_SUITE_P(Controls, WrongControlTest,
                         ::testing::Values(Control::Sprite, Control::OneFrame,
                                           Control::ThreeFrames));

}  // namespace
}  // namespace kh::test
