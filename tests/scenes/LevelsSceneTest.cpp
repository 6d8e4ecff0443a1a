/*
 * Drives the level selection scene with taps and simulated time, and checks its layout, the events
 * it sends, its sounds and the patients on its buttons. A listener turns each selection or go-back
 * event into a "type:text" string in `received`, so a case can compare the whole history at once.
 * Going back is delayed, so those cases step the clock to either side of the delay. The scene's
 * button behaviours live in the shared property registry, which disposing of the scene must empty.
 */
#include "SceneFixture.h"
#include "assets/SoundAssets.h"
#include "kit/api/AdAPI.h"
#include "kit/api/GameError.h"
#include "kit/api/HostCommand.h"
#include "property/core/SoundControllerButtonProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/MovieClip.h"
#include "scenes/GameCoreEvent.h"
#include "scenes/LevelsScene.h"
#include "scenes/SceneArt.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kh::test {
namespace {

class LevelsSceneTest : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = std::make_shared<LevelsScene>();
        stage.addChild(scene);
        for (const char* type : {GameCoreEvent::LEVEL_SELECTED, GameCoreEvent::GO_BACK}) {
            scene->addEventListener(type, [this](reel::Event& e) {
                auto& core = static_cast<GameCoreEvent&>(e);
                // An event without text leaves nothing after the colon: choosing level 3 gives
                // "levelSelected:level_3", going back gives "goBack:".
                received.push_back(core.type() + ":" +
                                   (core.data.isText() ? core.data.toText() : std::string()));
            });
        }
    }
    void TearDown() override {
        scene.reset();
        SceneFixture::TearDown();
    }

    std::shared_ptr<LevelsScene> scene;
    std::vector<std::string> received;
};

TEST_F(LevelsSceneTest, CentresTheLevelsAndPlacesThePromotionButtons) {
    const auto& block = scene->levelBlock();
    // The block's position is its top left corner, so centring takes half its own size off the
    // middle of the stage: a block 300 wide would stand at 187.5 - 150 = 37.5.
    EXPECT_NEAR(block->x(), kW / 2 - block->width() / 2, 1e-9);
    EXPECT_NEAR(block->y(), kH / 2 - block->height() / 2, 1e-9);
    EXPECT_DOUBLE_EQ(scene->panel()->x(), 0);
    EXPECT_DOUBLE_EQ(scene->miniGameButton()->x(), scene_art::points(50));
    EXPECT_DOUBLE_EQ(scene->miniGameButton()->y(), kH - scene_art::points(60));
    EXPECT_DOUBLE_EQ(scene->moreGamesButton()->x(), kW - scene_art::points(50));
    EXPECT_DOUBLE_EQ(scene->moreGamesButton()->y(), kH - scene_art::points(60));
    // Promotion buttons stand in front of the panel.
    EXPECT_EQ(scene->childAt(0), scene->panel());
}

class LevelButtonChoice : public LevelsSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelButtonChoice, SendsTheButtonsNameWhereverItIsHit) {
    const auto& button = scene->levelButton(GetParam());
    // Near the edge of the button as well as at its centre: an inner part of its art.
    const reel::Rectangle bounds = button->getBounds(&stage);
    // Two points at half the height, at 50% and 30% of the width: a button 100 wide is tapped 50
    // and 30 units from its left edge.
    for (const reel::Point p :
         {reel::Point{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2},
          reel::Point{bounds.x + bounds.width * 0.3, bounds.y + bounds.height * 0.5}}) {
        // The hit may be the button or something nested in it; either way the event has to carry
        // the button's name and not that of the inner art.
        ASSERT_EQ(stage.hitTarget(p.x, p.y) == button.get() ||
                      button->contains(stage.hitTarget(p.x, p.y)),
                  true);
        tap(p.x, p.y);
    }
    const std::string expected = "levelSelected:level_" + std::to_string(GetParam());
    // One event for each of the two taps, both with the same name, and below one advert request
    // for each.
    EXPECT_EQ(received, (std::vector<std::string>{expected, expected}));
    EXPECT_EQ(host.count(HostCommand::SHOW_SCENE_CHANGE_AD), 2);
}

// Range leaves out its upper end, so the + 1 is what brings in the last level.
INSTANTIATE_TEST_SUITE_P(Levels, LevelButtonChoice,
                         ::testing::Range(1, LevelsScene::LEVEL_COUNT + 1),
                         [](const auto& c) { return "level" + std::to_string(c.param); });

TEST_F(LevelsSceneTest, HomeHidesTheBannerAtOnceAndGoesBackHalfASecondLater) {
    // The banner has to be showing first, or the check that it is hidden would prove nothing; the
    // log is then cleared so that the one banner command counted is the hiding one.
    AdAPI::showBannerAd();
    host.calls.clear();
    tapOn(*scene->homeButton());
    ASSERT_EQ(host.count(HostCommand::SET_BANNER_AD_VISIBLE), 1);
    EXPECT_FALSE(AdAPI::bannerAdIsVisible());
    EXPECT_EQ(host.count(HostCommand::SHOW_SCENE_CHANGE_AD), 1);
    EXPECT_TRUE(scene->isGoingBack());
    // The two steps add up to 490 and then 510 ms after the tap, one on each side of the half
    // second, which pins the delay to within a few ticks.
    advance(490);
    EXPECT_TRUE(received.empty());
    advance(20);
    EXPECT_EQ(received, (std::vector<std::string>{"goBack:"}));
    EXPECT_FALSE(scene->isGoingBack());
}

TEST_F(LevelsSceneTest, LevelButtonsClickWithoutShrinkingTheHomeButtonDoesBoth) {
    const auto& level = scene->levelButton(1);
    const auto& home = scene->homeButton();
    const double levelWidth = level->width();
    const double homeWidth = home->width();
    sound.clearLog();
    for (const auto& button : {level, home}) {
        const reel::Point p = button->localToGlobal({0, 0});
        // No release follows, so the home button is still held down, and so still shrunk, when its
        // width is read after the loop.
        stage.pointerDown(p.x, p.y);
        advance(300);
    }
    EXPECT_DOUBLE_EQ(level->width(), levelWidth);
    EXPECT_NEAR(home->width(), homeWidth * 0.8, 0.5);
    // The click sound comes from art that the source tree may lack; without it there is no play to
    // count.
    if (SoundAssets::getClickSound()) {
        EXPECT_EQ(sound.playLog().size(), 2u);
    }
}

TEST_F(LevelsSceneTest, SoundButtonSwitchesAllSoundOffAndOn) {
    // The mute switch is static and outlives a scene, so the case first makes sure that it starts
    // with sound on.
    ASSERT_FALSE(SoundControllerButtonProperty::mute());
    tapOn(*scene->soundButton());
    EXPECT_TRUE(SoundControllerButtonProperty::mute());
    // Frame 2 is the picture for muted and frame 1 the one for sound on, so the button must follow
    // the switch both ways.
    EXPECT_EQ(scene->soundButton()->currentFrame(), 2);
    tapOn(*scene->soundButton());
    EXPECT_FALSE(SoundControllerButtonProperty::mute());
    EXPECT_EQ(scene->soundButton()->currentFrame(), 1);
}

TEST_F(LevelsSceneTest, DisposedSceneSendsNothingMore) {
    // Starts the delayed go-back, so that disposal happens with an event still pending.
    tapOn(*scene->homeButton());
    ASSERT_GE(PropertyManager::size(), 6u);
    scene->dispose();
    // The second call checks that disposing twice does no harm.
    scene->dispose();
    // Nothing of the scene stays in the registry, the promotion buttons' behaviours included.
    EXPECT_EQ(PropertyManager::size(), 0u);
    // Runs past the half second at which the pending go-back would have been sent; the tap after
    // it checks that the level buttons are silent too.
    advance(600);
    tapOn(*scene->levelButton(2));
    EXPECT_TRUE(received.empty());
}

// Each level's button shows its patient: unwell until the level is finished, healed
// from then on, under the finished star, above the level's number, and part of the
// button (a tap on her face chooses the level).
TEST_F(LevelsSceneTest, EachButtonShowsItsPatientUnwellUntilTheLevelIsFinished) {
    if (!art.has("LevelPortrait_1")) GTEST_SKIP() << "no patients' art in the tree";
    for (int n = 1; n <= LevelsScene::LEVEL_COUNT; ++n) {
        const auto& button = scene->levelButton(n);
        const auto portrait = scene->portrait(n);
        ASSERT_NE(portrait, nullptr) << n;
        EXPECT_EQ(portrait->parent(), button.get());
        EXPECT_EQ(portrait->currentFrame(), LevelsScene::PORTRAIT_UNWELL_FRAME) << n;
        // Inside the heart, with the number below her face.
        const reel::Rectangle heart = button->getChildByName("heart")->getBounds(button.get());
        // Heart, face and number are all measured in the button's own space, so the comparisons
        // hold wherever the button stands and however it is scaled.
        const reel::Rectangle face = portrait->getBounds(button.get());
        EXPECT_GE(face.x, heart.x) << n;
        EXPECT_LE(face.x + face.width, heart.x + heart.width) << n;
        EXPECT_GE(face.y, heart.y) << n;
        const reel::Rectangle number = button->getChildByName("number")->getBounds(button.get());
        // The number's top must lie below the middle of the face, so it may overlap her chin but
        // not her eyes.
        EXPECT_GT(number.y, face.y + face.height / 2) << n;
        EXPECT_LE(number.y + number.height, heart.y + heart.height) << n;
        EXPECT_NEAR(number.x + number.width / 2, 0, 2) << n;
    }

    scene->setFinishedMark(2, true);
    EXPECT_EQ(scene->portrait(2)->currentFrame(), LevelsScene::PORTRAIT_HEALED_FRAME);
    // Marking level 2 must leave the neighbouring portrait as it was.
    EXPECT_EQ(scene->portrait(1)->currentFrame(), LevelsScene::PORTRAIT_UNWELL_FRAME);
    // The order is checked just when the scene has a star for this level; a higher child index
    // means drawn later, and so on top.
    if (scene->hasFinishedMark(2)) {
        const auto& button = *scene->levelButton(2);
        EXPECT_GT(button.getChildIndex(button.getChildByName(LevelsScene::FINISHED_MARK_NAME)),
                  button.getChildIndex(scene->portrait(2).get()))
            << "the star sits over her";
    }
    scene->setFinishedMark(2, false);
    EXPECT_EQ(scene->portrait(2)->currentFrame(), LevelsScene::PORTRAIT_UNWELL_FRAME);

    tapOn(*scene->portrait(3));
    EXPECT_EQ(received,
              (std::vector<std::string>{std::string(GameCoreEvent::LEVEL_SELECTED) + ":level_3"}));
}

// Without the patients' art the buttons keep their numbers as drawn.
TEST_F(LevelsSceneTest, WithoutThePatientsArtTheButtonsShowTheirNumbers) {
    // The fixture's scene was built with the patients' art, so the case needs a second scene made
    // after the unloading.
    art.unload("patients");
    // The reference scale comes from a fresh copy of the button's art that no scene has touched.
    const double drawn =
        scene_art::create("LevelButton1")->asContainer()->getChildByName("number")->scaleX();
    const auto plain = std::make_shared<LevelsScene>();
    EXPECT_EQ(plain->portrait(1), nullptr);
    EXPECT_DOUBLE_EQ(plain->levelButton(1)->getChildByName("number")->scaleX(), drawn);
    // With no portrait to switch, marking a level finished still has to go through without an
    // error.
    plain->setFinishedMark(1, true);
    plain->dispose();
}

TEST_F(LevelsSceneTest, LevelButtonOutsideTheSetIsRefused) {
    // 0 and 5 are the nearest numbers outside the valid levels 1 to 4.
    EXPECT_THROW(scene->levelButton(0), GameError);
    EXPECT_THROW(scene->levelButton(5), GameError);
}

}  // namespace
}  // namespace kh::test
