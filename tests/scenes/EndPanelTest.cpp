/*
 * Taps through an open end panel and checks which event reaches the level module, what the host is
 * asked for and whether the panel closes. The events are heard two parents up from the panel, so
 * they must bubble through the content. SetUp lets the entrance finish and then empties the host's
 * log, so command counts in the cases start from zero. The closed and open checks look at the
 * panel, the property registry and the display tree together.
 */
#include "SceneFixture.h"
#include "game/GameEvent.h"
#include "kit/api/HostCommand.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/MovieClip.h"
#include "scenes/EndPanel.h"
#include "scenes/SceneArt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kh::test {
namespace {

// The panel inside a level content, inside a module that stands for the level module.
class EndPanelTest : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        module = std::make_shared<reel::Sprite>();
        content = std::make_shared<reel::Sprite>();
        stage.addChild(module);
        module->addChild(content);
        for (const char* type : {GameEvent::LEVEL_COMPLETE, GameEvent::LEVEL_RESET}) {
            // The listener reads `panel` when an event arrives, not when it is added, so it can be
            // registered before the panel exists.
            module->addEventListener(type, [this](reel::Event& e) {
                heard.push_back(e.type());
                // Still attached while its choice travels up.
                EXPECT_EQ(panel->parent(), content.get());
            });
        }
        panel = std::make_shared<EndPanel>();
        content->addChild(panel);
        advance(700);  // the popup's entrance
        // Drops the commands sent while the panel was built and shown; the advert counts below
        // cover just the case's own taps.
        host.calls.clear();
    }
    void TearDown() override {
        panel.reset();
        SceneFixture::TearDown();
    }

    std::shared_ptr<reel::DisplayObject> button(const char* name) const {
        return scene_art::child(*panel->panelArt(), name);
    }
    void expectClosed() const {
        EXPECT_FALSE(panel->isOpen());
        EXPECT_EQ(PropertyManager::getProperty(EndPanel::POPUP_KEY), nullptr);
        EXPECT_EQ(panel->panelArt()->parent(), nullptr);
        EXPECT_EQ(panel->parent(), nullptr);
    }
    // Also requires that no choice has been heard, so it has to run before a case taps a button
    // that closes the panel.
    void expectOpen() const {
        EXPECT_TRUE(panel->isOpen());
        EXPECT_NE(PropertyManager::getProperty(EndPanel::POPUP_KEY), nullptr);
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(panel->parent(), content.get());
    }

    std::shared_ptr<reel::Sprite> module;
    std::shared_ptr<reel::Sprite> content;
    std::shared_ptr<EndPanel> panel;
    std::vector<std::string> heard;
};

TEST_F(EndPanelTest, OpensAsAModalPopupFittedToTheStage) {
    auto popup =
        std::dynamic_pointer_cast<PopupProperty>(PropertyManager::getProperty(EndPanel::POPUP_KEY));
    // The cast gives null both for an empty registry entry and for a property of another type, so
    // this one check covers both before the pointer is used.
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->removeWhenClickOutside());
    EXPECT_EQ(popup->openSound(), nullptr);
    EXPECT_DOUBLE_EQ(popup->scaleNum(), 0.68);
    EXPECT_EQ(popup->panel(), panel->panelArt());
    EXPECT_TRUE(panel->panelArt()->isVisibleOnStage());
}

struct ButtonCase {
    const char* button;
    const char* event;
    EndPanel::Choice choice;
};

class EndPanelChoice : public EndPanelTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(EndPanelChoice, ClosesAtOnceAndSendsTheChoiceUpThroughTheLevel) {
    tapOn(*button(GetParam().button));
    // Comparing the whole list catches a wrong event, a repeated one and a stray second type
    // alike.
    EXPECT_EQ(heard, (std::vector<std::string>{GetParam().event}));
    EXPECT_EQ(panel->choice(), GetParam().choice);
    EXPECT_EQ(host.count(HostCommand::SHOW_SCENE_CHANGE_AD), 1);
    expectClosed();
    // Never again: the panel art is gone and the panel stopped listening.
    advance(500);
    // The middle of the 375 x 512 stage, where the panel stood; the count must stay at the one
    // choice already heard.
    tap(187, 256);
    EXPECT_EQ(heard.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, EndPanelChoice,
    ::testing::Values(ButtonCase{"home_btn", GameEvent::LEVEL_COMPLETE, EndPanel::Choice::Home},
                      ButtonCase{"replay_btn", GameEvent::LEVEL_RESET, EndPanel::Choice::Replay},
                      ButtonCase{"next_btn", GameEvent::LEVEL_RESET, EndPanel::Choice::Replay}),
    [](const auto& param) { return std::string(param.param.button); });

TEST_F(EndPanelTest, AnyOtherClipOfThePanelChoosesReplay) {
    auto badge = std::make_shared<reel::MovieClip>();
    badge->setName("badge");
    // A 20 x 20 square centred on the clip's origin, because tapOn presses exactly at the origin
    // and needs something drawn there.
    badge->graphics().beginFill(0x336699);
    badge->graphics().drawRect(-10, -10, 20, 20);
    badge->graphics().endFill();
    badge->setPosition(30, 30);
    panel->panelArt()->asContainer()->addChild(badge);
    tapOn(*badge);
    EXPECT_EQ(heard, (std::vector<std::string>{GameEvent::LEVEL_RESET}));
    expectClosed();
}

TEST_F(EndPanelTest, ArtOutsideEveryClipAsksForAnAdvertAndStaysOpen) {
    const reel::Point onCard = panel->panelArt()->localToGlobal({20, 150});
    // Confirms that the point falls on the panel's art, either a descendant or the art itself, so
    // that the tap below tests the card and not empty stage.
    ASSERT_TRUE(panel->panelArt()->asContainer()->contains(stage.hitTarget(onCard.x, onCard.y)) ||
                stage.hitTarget(onCard.x, onCard.y) == panel->panelArt().get());
    tap(onCard.x, onCard.y);
    EXPECT_EQ(host.count(HostCommand::SHOW_SCENE_CHANGE_AD), 1);
    expectOpen();
    // Still answers a button afterwards.
    tapOn(*button("home_btn"));
    // The list holds the home choice alone, which shows that the earlier tap on the card sent
    // nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{GameEvent::LEVEL_COMPLETE}));
}

TEST_F(EndPanelTest, ClickBesideThePanelDoesNothing) {
    tap(5, 5);
    EXPECT_EQ(host.count(HostCommand::SHOW_SCENE_CHANGE_AD), 0);
    expectOpen();
}

}  // namespace
}  // namespace kh::test
