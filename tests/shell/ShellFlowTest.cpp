// The shell run as the app runs it: the engine's loop and stage, the silent sound
// system, the shell art, a movies folder without the level movies and a recording host.
#include "data/IO.h"
#include "engine/render/PixelHelpers.h"
#include "game/GameBackgroundSoundManager.h"
#include "game/GameEvent.h"
#include "game/LevelModule.h"
#include "game/PlayAids.h"
#include "game/PushUI.h"
#include "kit/api/HostCommand.h"
#include "kit/layout/GameInfo.h"
#include "property/core/PopupProperty.h"
#include "reel/app/Engine.h"
#include "reel/art/MovieLoader.h"
#include "reel/display/Bitmap.h"
#include "reel/display/BitmapData.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Timeline.h"
#include "reel/render/Renderer.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"
#include "reel/tween/TweenManager.h"
#include "scenes/EndPanel.h"
#include "scenes/GameCoreEvent.h"
#include "scenes/LevelsScene.h"
#include "scenes/SceneArt.h"
#include "scenes/SceneFixture.h"
#include "scenes/SoftTapSound.h"
#include "scenes/StartGameScene.h"
#include "shell/GameShell.h"
#include "shell/LevelProgress.h"
#include "shell/ShellMusic.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace kh::test {
namespace {

class ShellFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(world.root / "movies");
        art.load(SceneFixture::shellArtFile());
        SceneFixture::loadUiSounds(art);
        art.load(SceneFixture::sourceDir() / "art/shell/care.art.json");
        art.load(SceneFixture::sourceDir() / "art/shell/patients.art.json");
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
    // An entry of the stack, bottom first (a screen waiting to be pushed stands behind).
    PushUI& entry(int index) const {
        return *std::static_pointer_cast<PushUI>(
            shell->childAt(index + shell->numChildren() - shell->stackLength()));
    }
    const reel::DisplayObject* top() const { return entry(shell->stackLength() - 1).ui().get(); }
    void openLevelSelect() {
        tapOn(*shell->startScene()->startButton());
        run(450);
    }
    // Opens level `number` from the list on a stand-in for its content and plays it to
    // its end: the end panel, once its entrance is over; null if the level did not open.
    std::shared_ptr<EndPanel> playToTheEndPanel(int number) {
        tapOn(*shell->levelsScene()->levelButton(number));
        const auto level = shell->currentLevel();
        if (!level) {
            ADD_FAILURE() << "level " << number << " did not open";
            return nullptr;
        }
        auto content = std::make_shared<reel::Sprite>();
        level->addChild(content);
        content->dispatchEvent(GameEvent(GameEvent::LEVEL_PRE_COMPLETE));
        run(700);
        return shell->endPanel();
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

// Each frame drawn as the window draws it, by the renderer the slides take their
// pictures from.
class ShellSlidesTest : public ShellFlowTest {
  protected:
    void drawFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            run(world.tickMs());
            world.renderer->render(engine.stage());
        }
    }
    // The screen as a picture painted from its vectors at the screen's pixels (the
    // phone's 750 x 1024 output shows the 375 x 512 stage).
    reel::Image painted(const reel::DisplayObject& screen) {
        return world.renderer->snapshot(screen, 750, 1024, reel::Matrix::scaling(2, 2));
    }
    static const reel::Image& pixelsOf(const PushUI& entry) {
        return entry.snapshotBitmap()->bitmapData()->image();
    }
};

TEST_F(ShellSlidesTest, TheStartSlidesStillPicturesOfBothScreensAtTheScreensPixels) {
    drawFrames(30);
    // Built with the start screen and drawn ahead, hidden behind the stack.
    const std::shared_ptr<LevelsScene> next = shell->nextLevelsScene();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(shell->stackLength(), 1);
    EXPECT_EQ(top(), shell->startScene().get());
    EXPECT_FALSE(next->visible());
    EXPECT_FALSE(world.renderer->drawingAhead()) << "drawn ahead by now";
    // What waits hidden does not keep a still start screen's loop ticking.
    EXPECT_FALSE(engine.stage().needsTicks());

    tapOn(*shell->startScene()->startButton());
    ASSERT_EQ(shell->stackLength(), 2);
    EXPECT_EQ(shell->levelsScene(), next) << "the list built ahead is the one pushed";
    EXPECT_EQ(shell->nextLevelsScene(), nullptr);
    PushUI& out = entry(0);
    PushUI& in = entry(1);
    ASSERT_TRUE(out.snapshotBitmap());
    ASSERT_TRUE(in.snapshotBitmap());
    for (PushUI* e : {&out, &in}) {
        EXPECT_EQ(pixelsOf(*e).width, 750);
        EXPECT_EQ(pixelsOf(*e).height, 1024);
        EXPECT_DOUBLE_EQ(e->snapshotBitmap()->scaleX(), 0.5);
        EXPECT_DOUBLE_EQ(e->snapshotBitmap()->scaleY(), 0.5);
    }
    // The start screen leaves as the player last saw it (the tap's pressed button
    // was never drawn): the last frame, pixel for pixel.
    EXPECT_EQ(reel::test::maxDifference(pixelsOf(out), world.renderer->frameImage()), 0);
    // The list's own pixels: what a picture painted from its vectors shows, within the
    // rounding of faded layers blended in another order.
    const reel::Image vectors = painted(*next);
    EXPECT_LE(reel::test::maxDifference(pixelsOf(in), vectors), 2);
    EXPECT_LE(reel::test::countDifferent(pixelsOf(in), vectors, 0), 750 * 1024 / 100);
    // Still: the picture does not follow the screen under it.
    const std::weak_ptr<reel::BitmapData> outPixels = out.snapshotBitmap()->bitmapData();
    const std::weak_ptr<reel::BitmapData> inPixels = in.snapshotBitmap()->bitmapData();
    const std::uint64_t version = inPixels.lock()->version();
    drawFrames(12);
    EXPECT_EQ(in.snapshotBitmap()->bitmapData(), inPixels.lock());
    EXPECT_EQ(inPixels.lock()->version(), version);
    EXPECT_FALSE(next->visible());

    drawFrames(20);
    // No picture outlives its movement.
    EXPECT_FALSE(out.snapshotBitmap());
    EXPECT_FALSE(in.snapshotBitmap());
    EXPECT_TRUE(outPixels.expired());
    EXPECT_TRUE(inPixels.expired());
    EXPECT_TRUE(next->visible());
}

TEST_F(ShellSlidesTest, GoingBackRevealsAPictureOfTheCoveredScreenAndBuildsTheNextList) {
    drawFrames(30);
    tapOn(*shell->startScene()->startButton());
    drawFrames(40);
    const std::shared_ptr<LevelsScene> list = shell->levelsScene();
    ASSERT_NE(list, nullptr);
    tapOn(*list->homeButton());
    run(LevelsScene::GO_BACK_DELAY_MS);
    ASSERT_EQ(shell->stackLength(), 1);
    PushUI& revealed = entry(0);
    ASSERT_TRUE(revealed.snapshotBitmap());
    // Hidden since it was covered: its picture comes from what the renderer kept.
    const reel::Image& picture = pixelsOf(revealed);
    EXPECT_EQ(picture.width, 750);
    const reel::Image vectors = painted(*shell->startScene());
    EXPECT_LE(reel::test::maxDifference(picture, vectors), 2);
    EXPECT_LE(reel::test::countDifferent(picture, vectors, 0), 750 * 1024 / 100);
    EXPECT_EQ(shell->nextLevelsScene(), nullptr) << "not while the start screen slides";
    drawFrames(60);
    EXPECT_FALSE(revealed.snapshotBitmap());
    ASSERT_NE(shell->nextLevelsScene(), nullptr);
    EXPECT_NE(shell->nextLevelsScene(), list) << "a new list, the old one was disposed of";
}

TEST_F(ShellSlidesTest, TheLoadingScreenWaitsDrawnAheadForTheLevelThatTakesIt) {
    drawFrames(30);
    tapOn(*shell->startScene()->startButton());
    drawFrames(40);
    // Behind the stack: the list's level opens on the loading screen.
    std::vector<std::shared_ptr<reel::DisplayObject>> waiting;
    for (int i = 0; i < shell->numChildren() - shell->stackLength(); ++i)
        waiting.push_back(shell->childAt(i));
    ASSERT_EQ(waiting.size(), 2u) << "the loading screen's backdrop and paw";
    for (const auto& piece : waiting) {
        EXPECT_FALSE(piece->visible());
        EXPECT_TRUE(piece->drawAhead());
    }
    EXPECT_FALSE(world.renderer->drawingAhead());

    tapOn(*shell->levelsScene()->levelButton(1));
    const auto level = shell->currentLevel();
    ASSERT_NE(level, nullptr);
    for (const auto& piece : waiting) {
        EXPECT_EQ(piece->parent(), level.get());
        EXPECT_TRUE(piece->visible());
    }
    EXPECT_EQ(shell->numChildren(), shell->stackLength());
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
    // The child sees the picture; the technical toast is for grown-ups in debug mode.
    EXPECT_NE(level->failurePicture(), nullptr);
    EXPECT_TRUE(host.toasts().empty());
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
    EXPECT_NE(level->failurePicture(), nullptr);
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

TEST_F(ShellFlowTest, BehindTheEndPanelTheFinishedLevelRestsAndThePanelGoesOn) {
    openLevelSelect();
    tapOn(*shell->levelsScene()->levelButton(1));
    const auto level = shell->currentLevel();
    ASSERT_NE(level, nullptr);
    // A looping monitor and a patient that breathes for ever, as a level has them.
    auto loop = std::make_shared<reel::Timeline>();
    loop->totalFrames = 4;
    auto content = std::make_shared<reel::Sprite>();
    auto monitor = std::make_shared<reel::MovieClip>(loop);
    auto patient = std::make_shared<reel::Sprite>();
    content->addChild(monitor);
    content->addChild(patient);
    level->addChild(content);
    monitor->play();
    std::function<void()> breathe = [&] {
        reel::TweenOptions options;
        options.onComplete = [&] { breathe(); };
        world.tweens.to(patient, 1.5, {{"x", patient->x() > 0 ? 0.0 : 5.0}}, options);
    };
    breathe();
    run(500);
    ASSERT_TRUE(world.tweens.isTweening(patient.get()));

    content->dispatchEvent(GameEvent(GameEvent::LEVEL_PRE_COMPLETE));
    const auto panel = shell->endPanel();
    ASSERT_NE(panel, nullptr);
    auto badge = std::make_shared<reel::MovieClip>(loop);
    panel->addChild(badge);
    badge->play();
    run(1000);
    EXPECT_FALSE(monitor->isPlaying());
    EXPECT_FALSE(world.tweens.isTweening(patient.get())) << "the breath chain ended";
    const int frame = monitor->currentFrame();
    const double x = patient->x();
    run(3000);
    EXPECT_EQ(monitor->currentFrame(), frame);
    EXPECT_EQ(patient->x(), x);
    EXPECT_TRUE(badge->isPlaying()) << "what the panel shows goes on";

    tapOn(*scene_art::child(*panel->panelArt(), EndPanel::HOME_BUTTON));
    EXPECT_EQ(shell->currentLevel(), nullptr);
}

// The home button's LEVEL_QUIT may come while the end panel is open (it waits out its
// advert): the panel's popup and its modal backdrop go with the level, and the level
// list below answers the next tap.
TEST_F(ShellFlowTest, AQuitWithTheEndPanelOpenLeavesTheLevelListAnswering) {
    openLevelSelect();
    const auto panel = playToTheEndPanel(2);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->panelArt()->stage(), nullptr) << "the panel is up";

    shell->currentLevel()->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
    EXPECT_EQ(panel->panelArt()->stage(), nullptr) << "gone at once, with the level";
    EXPECT_EQ(PopupProperty::shownCount(), 0u);
    run(450);
    ASSERT_EQ(top(), shell->levelsScene().get());
    tapOn(*shell->levelsScene()->levelButton(1));
    ASSERT_NE(shell->currentLevel(), nullptr) << "the level list answers the tap";
    EXPECT_EQ(shell->currentLevel()->levelID(), "QB207_heart_1");
}

// --- Music of the start and level select screens -----------------------------------

class ShellMusicTest : public ShellFlowTest {
  protected:
    void TearDown() override {
        PlayAids::reset();
        ShellFlowTest::TearDown();
    }
    // The name of the loop the music stack plays now; empty for none.
    static std::string music() {
        const auto channel = GameBackgroundSoundManager::getCurrentBackgroundSound();
        return channel && channel->isPlaying() && channel->sound() ? channel->sound()->name()
                                                                   : std::string();
    }
    // Builds the shell again, with the given aids, as the app does at start.
    void restart(const PlayAidSettings& aids) {
        engine.stage().removeChildren();
        shell.reset();
        GameBackgroundSoundManager::reset();
        sound.clearLog();
        PlayAids::set(aids);
        shell = GameShell::create(engine.stage(), false);
        engine.stage().addChild(shell);
        run(100);
    }
};

TEST_F(ShellMusicTest, EachScreenPlaysItsLoopAndTheStartsComesBackFromTheTop) {
    EXPECT_EQ(music(), ShellMusic::START_SYMBOL);
    const auto startLoop = GameBackgroundSoundManager::getCurrentBackgroundSound();
    EXPECT_EQ(startLoop->loops(), GameBackgroundSoundManager::LOOP_COUNT);

    // The list's loop waits for the list to be in, so the start button's click (which
    // a new loop would silence) is heard whole.
    tapOn(*shell->startScene()->startButton());
    run(300);
    EXPECT_EQ(music(), ShellMusic::START_SYMBOL);
    run(150);
    EXPECT_EQ(music(), ShellMusic::LEVELS_SYMBOL);
    EXPECT_FALSE(startLoop->isPlaying());

    // A level that does not load brings no music of its own: the list's plays on.
    tapOn(*shell->levelsScene()->levelButton(2));
    run(1300);
    EXPECT_EQ(music(), ShellMusic::LEVELS_SYMBOL);
    shell->currentLevel()->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
    run(450);
    EXPECT_EQ(music(), ShellMusic::LEVELS_SYMBOL);

    tapOn(*shell->levelsScene()->homeButton());
    run(1000);
    EXPECT_EQ(music(), ShellMusic::START_SYMBOL);
    // The music stack starts the revealed screen's loop again from its beginning.
    const auto again = GameBackgroundSoundManager::getCurrentBackgroundSound();
    EXPECT_NE(again, startLoop);
    EXPECT_LT(again->positionMs(), 1000);
}

TEST_F(ShellMusicTest, TheSoundSwitchSilencesTheShellsMusicToo) {
    openLevelSelect();
    const auto loop = GameBackgroundSoundManager::getCurrentBackgroundSound();
    ASSERT_NE(loop, nullptr);
    EXPECT_DOUBLE_EQ(loop->effectiveVolume(), 1);
    tapOn(*shell->levelsScene()->soundButton());
    EXPECT_DOUBLE_EQ(loop->effectiveVolume(), 0);
    tapOn(*shell->levelsScene()->soundButton());
    EXPECT_DOUBLE_EQ(loop->effectiveVolume(), 1);
}

TEST_F(ShellMusicTest, TheClassicShellIsQuiet) {
    restart(PlayAidSettings::classic());
    EXPECT_EQ(music(), "");
    openLevelSelect();
    EXPECT_EQ(music(), "");
    for (const auto& record : sound.playLog())
        EXPECT_EQ(record.sound.rfind("ShellMusic_", 0), std::string::npos) << record.sound;
}

// --- what the child sees and hears ---

class ChildFlowTest : public ShellFlowTest {
  protected:
    // Plays level `number` to its end on a stand-in for its content and goes home through
    // the end panel, back to the level list.
    void finishLevel(int number) {
        const auto panel = playToTheEndPanel(number);
        ASSERT_NE(panel, nullptr);
        tapOn(*scene_art::child(*panel->panelArt(), EndPanel::HOME_BUTTON));
        run(450);
        ASSERT_EQ(top(), shell->levelsScene().get());
    }
    std::vector<int> marked() const {
        std::vector<int> out;
        for (int n = 1; n <= LevelsScene::LEVEL_COUNT; ++n)
            if (shell->levelsScene()->hasFinishedMark(n)) out.push_back(n);
        return out;
    }
    // The levels whose patient the list shows healed.
    std::vector<int> healed() const {
        std::vector<int> out;
        for (int n = 1; n <= LevelsScene::LEVEL_COUNT; ++n) {
            const auto patient = shell->levelsScene()->portrait(n);
            if (patient && patient->currentFrame() == LevelsScene::PORTRAIT_HEALED_FRAME)
                out.push_back(n);
        }
        return out;
    }
    // Channels started at the soft volume: the answers to taps on what does not react.
    std::size_t softSounds() const {
        std::size_t n = 0;
        for (const auto& channel : sound.channels())
            n += std::abs(channel->volume() - SoftTapSound::VOLUME) < 1e-9;
        return n;
    }
};

TEST_F(ChildFlowTest, AFinishedLevelWearsAStarKeptInTheStore) {
    openLevelSelect();
    EXPECT_TRUE(marked().empty());
    EXPECT_TRUE(healed().empty()) << "every patient waits unwell";
    finishLevel(2);
    EXPECT_EQ(marked(), (std::vector<int>{2}));
    EXPECT_EQ(healed(), (std::vector<int>{2}));
    EXPECT_EQ(IO::readData(std::string(LevelProgress::KEY_PREFIX) + "QB207_heart_2"),
              reel::Value(true));
    // The star is part of the button: a tap on it opens the level.
    const auto star =
        shell->levelsScene()->levelButton(2)->getChildByName(LevelsScene::FINISHED_MARK_NAME);
    ASSERT_NE(star, nullptr);
    tapOn(*star);
    ASSERT_NE(shell->currentLevel(), nullptr);
    EXPECT_EQ(shell->currentLevel()->levelID(), "QB207_heart_2");
    shell->currentLevel()->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
    run(450);

    // Home, and in again onto a new list, as in a later run of the game.
    tapOn(*shell->levelsScene()->homeButton());
    run(1100);
    ASSERT_EQ(top(), shell->startScene().get());
    openLevelSelect();
    EXPECT_EQ(marked(), (std::vector<int>{2}));
    EXPECT_EQ(healed(), (std::vector<int>{2}));
    finishLevel(4);
    EXPECT_EQ(marked(), (std::vector<int>{2, 4}));
    EXPECT_EQ(healed(), (std::vector<int>{2, 4}));
}

TEST_F(ChildFlowTest, WithTheMarksOffTheListStaysPlainAndNothingIsStored) {
    host.answers[HostCommand::GAME_SETTINGS] = reel::Value::record({{"finishedLevelMarks", false}});
    openLevelSelect();
    finishLevel(1);
    EXPECT_TRUE(marked().empty());
    EXPECT_TRUE(IO::readData(std::string(LevelProgress::KEY_PREFIX) + "QB207_heart_1").isNull());
}

TEST_F(ChildFlowTest, ADamagedProgressEntryReadsAsNotFinished) {
    IO::writeData(std::string(LevelProgress::KEY_PREFIX) + "QB207_heart_3", reel::Value("yes"));
    openLevelSelect();
    EXPECT_TRUE(marked().empty());
}

TEST_F(ChildFlowTest, ALevelThatCannotLoadShowsAPictureThenReturnsToTheList) {
    openLevelSelect();
    tapOn(*shell->levelsScene()->levelButton(3));
    const auto level = shell->currentLevel();
    ASSERT_NE(level, nullptr);
    run(1100);
    EXPECT_TRUE(host.toasts().empty()) << "no words for a child who cannot read";
    ASSERT_NE(level->failurePicture(), nullptr);
    EXPECT_TRUE(level->failurePicture()->stage()) << "the picture is on the screen";
    run(LoaderModule::LEAVE_AFTER_FAILURE_MS);
    EXPECT_EQ(shell->currentLevel(), nullptr);
    run(450);
    EXPECT_EQ(top(), shell->levelsScene().get());
    // The list works as before.
    tapOn(*shell->levelsScene()->levelButton(1));
    EXPECT_NE(shell->currentLevel(), nullptr);
}

TEST_F(ChildFlowTest, ATapOnWhatDoesNotReactGetsASoftSoundAndButtonsTheirOwn) {
    const auto& scene = shell->startScene();
    // The background, far from every button.
    engine.pointerDown(20, 200);
    engine.pointerUp(20, 200);
    engine.step();
    EXPECT_EQ(softSounds(), 1u);
    // The start button answers with its own click, not the soft one.
    const reel::Point start = scene->startButton()->localToGlobal({0, 0});
    engine.pointerDown(start.x, start.y);
    engine.step();
    EXPECT_EQ(softSounds(), 1u);
    EXPECT_GT(sound.channels().size(), softSounds());
    engine.pointerUp(start.x, start.y);
}

// Each control that reacts answers its press within the frame: a sound and a motion.
struct PressedControl {
    const char* name;
    std::function<std::shared_ptr<reel::DisplayObject>(GameShell&)> find;
};

void PrintTo(const PressedControl& control, std::ostream* os) {
    *os << control.name;
}

class PressFeedback : public ShellFlowTest, public ::testing::WithParamInterface<PressedControl> {};

TEST_P(PressFeedback, ASoundAndAMotionInTheFrameOfThePress) {
    run(200);  // the promotion buttons come to life on the tick after they arrive
    const std::shared_ptr<reel::DisplayObject> control = GetParam().find(*shell);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->visible());
    const double width = control->width();
    const double rotation = control->rotation();
    const std::size_t playing = sound.channels().size();
    const reel::Point at = control->localToGlobal({0, 0});
    engine.pointerDown(at.x, at.y);
    engine.step();
    EXPECT_GT(sound.channels().size(), playing) << "no sound";
    EXPECT_TRUE(control->width() < width - 1e-6 || control->rotation() != rotation)
        << "no motion in the frame of the press";
    engine.pointerUp(at.x, at.y);
}

INSTANTIATE_TEST_SUITE_P(
    StartScreen, PressFeedback,
    ::testing::Values(
        PressedControl{"rate",
                       [](GameShell& s) -> std::shared_ptr<reel::DisplayObject> {
                           return s.startScene()->rateButton();
                       }},
        PressedControl{"start",
                       [](GameShell& s) -> std::shared_ptr<reel::DisplayObject> {
                           return s.startScene()->startButton();
                       }},
        PressedControl{"shortcut", [](GameShell& s) { return s.startScene()->shortcutButton(); }}),
    [](const auto& param) { return std::string(param.param.name); });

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
                                           ButtonName{"stage_1", ""}, ButtonName{"", ""}),
                         kh::test::NumberedCaseName());

}  // namespace
}  // namespace kh::test
