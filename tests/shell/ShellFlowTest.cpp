// The shell run as the app runs it: the engine's loop and stage, the silent sound
// system, the shell art, a movies folder without the level movies and a recording host.
#include "game/GameEvent.h"
#include "game/LevelModule.h"
#include "game/PushUI.h"
#include "kit/api/HostCommand.h"
#include "kit/layout/GameInfo.h"
#include "reel/app/Engine.h"
#include "reel/art/MovieLoader.h"
#include "reel/display/MovieClip.h"
#include "scenes/EndPanel.h"
#include "scenes/GameCoreEvent.h"
#include "scenes/LevelsScene.h"
#include "scenes/SceneArt.h"
#include "scenes/SceneFixture.h"
#include "scenes/StartGameScene.h"
#include "shell/GameShell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kh::test {
namespace {

class ShellFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(world.root / "movies");
        art.load(SceneFixture::shellArtFile());
        SceneFixture::loadUiSounds(art);
        reel::MovieLoaderSettings movieSettings;
        movieSettings.moviesFolder = world.root / "movies";
        world.movies =
            std::make_unique<reel::MovieLoader>(engine.loop(), art, movieSettings, &sound);
        world.makePlatform([this](reel::PlatformSettings& s) { s.appDir = world.root; });
        world.installHost();

        shell = GameShell::create(engine.stage(), false);
        engine.stage().addChild(shell);
        run(100);
    }

    void TearDown() override { shell.reset(); }

    // Game time moves on by at least `ms`, a tick at a time.
    void run(double ms) { world.advance(ms); }
    // A tap on the centre of `object`, as a window delivers it.
    void tapOn(const reel::DisplayObject& object) {
        const reel::Point p = object.localToGlobal({0, 0});
        engine.pointerDown(p.x, p.y);
        engine.pointerUp(p.x, p.y);
        engine.step();
    }
    PushUI& entry(int index) const {
        return *std::static_pointer_cast<PushUI>(shell->childAt(index));
    }
    const reel::DisplayObject* top() const { return entry(shell->numChildren() - 1).ui().get(); }
    void openLevelSelect() {
        tapOn(*shell->startScene()->startButton());
        run(450);
    }

    TestWorld world{{.name = "shell"}};
    reel::Engine& engine = world.engine;
    reel::SilentSoundSystem& sound = world.sound;
    reel::ArtRegistry& art = world.art;
    SceneHost& host = world.host;
    std::shared_ptr<GameShell> shell;
};

TEST_F(ShellFlowTest, StartsOnTheStartScreenWithTheFourLevelsRegistered) {
    EXPECT_EQ(GameInfo::stageOriginalWidth(), 375);
    EXPECT_EQ(GameInfo::stageOriginalHeight(), 512);
    EXPECT_FALSE(GameInfo::debug());
    ASSERT_EQ(shell->stackLength(), 1);
    EXPECT_EQ(top(), shell->startScene().get());
    EXPECT_DOUBLE_EQ(entry(0).x(), 0);
    for (int n = 1; n <= 4; ++n) {
        auto level = shell->getLevel("QB207_heart_" + std::to_string(n));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->movieName(), "QB207_heart_" + std::to_string(n));
        EXPECT_EQ(level->mainBase(), shell.get());
    }
}

TEST_F(ShellFlowTest, WalksFromStartThroughTheLevelSelectIntoALevelThatFailsToLoadAndBack) {
    tapOn(*shell->startScene()->startButton());
    ASSERT_EQ(shell->stackLength(), 2);
    ASSERT_NE(shell->levelsScene(), nullptr);
    EXPECT_EQ(host.count(HostCommand::SET_BANNER_AD_VISIBLE), 1);
    run(200);
    // Half way: the list comes in from the right while the start screen leaves left.
    EXPECT_GT(entry(1).x(), 0);
    EXPECT_LT(entry(1).x(), 375);
    EXPECT_LT(entry(0).x(), 0);
    run(250);
    EXPECT_DOUBLE_EQ(entry(1).x(), 0);
    EXPECT_FALSE(entry(0).visible());

    tapOn(*shell->levelsScene()->levelButton(1));
    ASSERT_NE(shell->currentLevel(), nullptr);
    const auto level = shell->currentLevel();
    EXPECT_EQ(level->levelID(), "QB207_heart_1");
    EXPECT_EQ(shell->stackLength(), 3);
    EXPECT_TRUE(level->isLoadingScreenShown());
    run(900);
    EXPECT_TRUE(host.toasts().empty());
    run(300);
    EXPECT_EQ(host.toasts(), (std::vector<std::string>{"模块加载失败：QB207_heart_1"}));
    EXPECT_TRUE(level->isLoadingScreenShown());

    // The level's own way out, as its home button sends it.
    level->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
    EXPECT_EQ(shell->currentLevel(), nullptr);
    run(450);
    EXPECT_EQ(shell->stackLength(), 2);
    EXPECT_EQ(top(), shell->levelsScene().get());

    tapOn(*shell->levelsScene()->homeButton());
    run(450);
    EXPECT_EQ(shell->stackLength(), 2);
    run(100);
    EXPECT_EQ(shell->stackLength(), 1);
    EXPECT_EQ(shell->levelsScene(), nullptr);
    run(450);
    EXPECT_EQ(top(), shell->startScene().get());
    EXPECT_TRUE(entry(0).visible());
    EXPECT_DOUBLE_EQ(entry(0).x(), 0);

    // And in again, onto a fresh list.
    openLevelSelect();
    EXPECT_EQ(shell->stackLength(), 2);
    EXPECT_EQ(top(), shell->levelsScene().get());
}

TEST_F(ShellFlowTest, ASecondLevelChoiceLeavesTheOpenLevelAlone) {
    openLevelSelect();
    const auto scene = shell->levelsScene();
    const reel::Point p = scene->levelButton(1)->localToGlobal({0, 0});
    // A double tap inside one frame, then a choice of another level.
    for (int i = 0; i < 2; ++i) {
        engine.pointerDown(p.x, p.y);
        engine.pointerUp(p.x, p.y);
    }
    ASSERT_NO_THROW(engine.step());
    ASSERT_NE(shell->currentLevel(), nullptr);
    const auto level = shell->currentLevel();
    EXPECT_NO_THROW(
        scene->dispatchEvent(GameCoreEvent(GameCoreEvent::LEVEL_SELECTED, reel::Value("level_2"))));
    EXPECT_EQ(shell->currentLevel(), level);
    EXPECT_EQ(level->levelID(), "QB207_heart_1");
    EXPECT_EQ(shell->stackLength(), 3);
    run(1200);
    EXPECT_EQ(host.toasts().size(), 1u);
}

TEST_F(ShellFlowTest, ALateGoBackDoesNotCloseALevelOpenedMeanwhile) {
    openLevelSelect();
    tapOn(*shell->levelsScene()->homeButton());
    run(100);
    tapOn(*shell->levelsScene()->levelButton(3));
    ASSERT_NE(shell->currentLevel(), nullptr);
    run(600);
    EXPECT_EQ(shell->stackLength(), 3);
    EXPECT_EQ(top(), shell->currentLevel().get());
}

TEST_F(ShellFlowTest, TheEndPanelSendsTheChoiceThroughTheLevelToTheShell) {
    openLevelSelect();
    tapOn(*shell->levelsScene()->levelButton(2));
    const auto level = shell->currentLevel();
    ASSERT_NE(level, nullptr);
    // Stands in for the level content the movie would bring.
    auto content = std::make_shared<reel::Sprite>();
    level->addChild(content);
    int completions = 0;
    content->addEventListener(GameEvent::LEVEL_COMPLETE, [&](reel::Event&) { ++completions; });
    content->dispatchEvent(GameEvent(GameEvent::LEVEL_PRE_COMPLETE));
    const auto panel = shell->endPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parent(), content.get());
    // A repeated announcement does not stack a second panel.
    content->dispatchEvent(GameEvent(GameEvent::LEVEL_PRE_COMPLETE));
    EXPECT_EQ(content->numChildren(), 1);
    run(700);

    tapOn(*scene_art::child(*panel->panelArt(), EndPanel::HOME_BUTTON));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(shell->currentLevel(), nullptr);
    run(450);
    EXPECT_EQ(shell->stackLength(), 2);
    EXPECT_EQ(top(), shell->levelsScene().get());
}

struct ButtonName {
    const char* name;
    const char* id;
};

class LevelIdForButton : public ::testing::TestWithParam<ButtonName> {};

TEST_P(LevelIdForButton, MapsOnlyTheFourLevelButtons) {
    EXPECT_EQ(GameShell::levelIdForButton(GetParam().name), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(Names, LevelIdForButton,
                         ::testing::Values(ButtonName{"level_1", "QB207_heart_1"},
                                           ButtonName{"level_4", "QB207_heart_4"},
                                           ButtonName{"level_0", ""}, ButtonName{"level_5", ""},
                                           ButtonName{"level_", ""}, ButtonName{"level_12", ""},
                                           ButtonName{"stage_1", ""}, ButtonName{"", ""}));

}  // namespace
}  // namespace kh::test
