#include "SceneFixture.h"
#include "game/GameEvent.h"
#include "game/PlayAids.h"
#include "kit/api/AdAPI.h"
#include "kit/api/GameError.h"
#include "kit/api/HostCommand.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/ScreenFit.h"
#include "modules/ad/ParentalGate.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/MovieClip.h"
#include "runtime/Runtime.h"
#include "scenes/EndPanel.h"
#include "scenes/GameCoreEvent.h"
#include "scenes/LevelsScene.h"
#include "scenes/SceneArt.h"
#include "scenes/StartGameScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kh::test {
namespace {

// Converts a size in points to stage units, so the expected positions below can be written in the
// layout's own numbers.
double s(double n) {
    return scene_art::points(n);
}

// One device to lay out on. `pad` is the expected answer and is not fed in: the game has to work
// it out from the other measurements.
struct Device {
    const char* name;
    double screenWidth;
    double screenHeight;
    double dpi;
    bool pad;
};

class StartGameSceneLayout : public SceneFixture, public ::testing::WithParamInterface<Device> {
  protected:
    // Called by the fixture's SetUp when it measures the world, so the parameter is in force
    // before a test body builds its scene. Facts not replaced here stay those of the default
    // phone.
    GameInfo::DeviceFacts deviceFacts() const override {
        GameInfo::DeviceFacts facts = SceneFixture::deviceFacts();
        facts.fullScreenWidth = GetParam().screenWidth;
        facts.fullScreenHeight = GetParam().screenHeight;
        facts.dpi = GetParam().dpi;
        return facts;
    }
};

TEST_P(StartGameSceneLayout, PlacesArtAndCornerButtonsForTheDevice) {
    // Stops at once if the device was classed wrongly, because the corner distances below depend
    // on it.
    ASSERT_EQ(GameInfo::isPad(), GetParam().pad);
    // The corner buttons as first laid out.
    PlayAids::set(PlayAidSettings::classic());
    auto scene = std::make_shared<StartGameScene>();
    stage.addChild(scene);

    // The child order is the drawing order, back to front: background, people, title, then the two
    // corner buttons.
    ASSERT_EQ(scene->numChildren(), 5);
    EXPECT_EQ(scene->childAt(0), scene->background());
    EXPECT_EQ(scene->childAt(1), scene->characters());
    EXPECT_EQ(scene->childAt(2), scene->title());
    EXPECT_EQ(scene->childAt(3), scene->shortcutButton());
    EXPECT_EQ(scene->childAt(4), scene->moreGamesButton());

    EXPECT_DOUBLE_EQ(scene->background()->x(), 0);
    EXPECT_DOUBLE_EQ(scene->background()->scaleX(), 1);
    const auto& people = scene->characters();
    // The people stand with their lower edge on the bottom of the stage and are centred across it,
    // whatever size they were scaled to.
    EXPECT_NEAR(people->y() + people->height(), kH, 1e-6);
    EXPECT_NEAR(people->x() + people->width() / 2, kW / 2, 1e-6);
    EXPECT_DOUBLE_EQ(scene->title()->x(), kW * 0.5);
    EXPECT_DOUBLE_EQ(scene->title()->y(), s(45));

    // One corner step is 50 points on a phone and 100 on a pad. The more-games button sits one
    // step above the bottom and the shortcut 2.6 steps, so on a phone they are 50 and 130 points
    // up, 80 apart.
    const double corner = GetParam().pad ? s(100) : s(50);
    EXPECT_DOUBLE_EQ(scene->shortcutButton()->x(), kW - s(60));
    EXPECT_DOUBLE_EQ(scene->shortcutButton()->y(), kH - corner * 2.6);
    EXPECT_DOUBLE_EQ(scene->moreGamesButton()->x(), kW - s(60));
    EXPECT_DOUBLE_EQ(scene->moreGamesButton()->y(), kH - corner);
    // Above the more-games button, not beside it.
    EXPECT_LT(scene->shortcutButton()->y(), scene->moreGamesButton()->y());

    EXPECT_EQ(host.count(HostCommand::HIDE_APP_STORE_LOGO), 1);
}

// The grown-ups' rate button: small beside Play, in the bottom left corner inside the
// palm band, apart from Play; the classic screen keeps it where the art has it.
TEST_P(StartGameSceneLayout, TheRateButtonStandsSmallAtTheEdgeApartFromPlay) {
    auto scene = std::make_shared<StartGameScene>();
    stage.addChild(scene);
    // Bounds are taken in stage space, so buttons with different parents or scales can be compared
    // with each other and with the safe area.
    const reel::Rectangle play = scene->startButton()->getBounds(&stage);
    const reel::Rectangle rate = scene->rateButton()->getBounds(&stage);
    const reel::Rectangle safe = ScreenFit::safeArea();
    // The small 1e-6 allowance absorbs rounding when the button is scaled to exactly the permitted
    // share.
    EXPECT_LE(rate.width, StartGameScene::GROWN_UP_BUTTON_SHARE * play.width + 1e-6);
    EXPECT_LE(rate.height, StartGameScene::GROWN_UP_BUTTON_SHARE * play.height + 1e-6);
    EXPECT_NEAR(rate.x, safe.x, 1e-6);
    EXPECT_NEAR(rate.bottom(), safe.bottom(), 1e-6);
    // The gap between the two buttons has to exceed half of Play's width, so that a hand aiming at
    // Play does not land on rate.
    EXPECT_GT(play.x - rate.right(), play.width / 2) << "too near Play";
    // The shortcut and more-games icons no larger, in the bottom right corner, one above
    // the other.
    const auto icon = [](double points) { return scene_art::points(points); };
    // Works out half the side of the shortcut icon. Dividing the permitted height by icon(1) turns
    // stage units into points, floor keeps whole points so the limit is not exceeded, and the
    // device's usual size caps the result. With 30.7 points permitted and a usual size of 40, the
    // icon is 30 points and the half is 15.
    const double shortcutHalf =
        icon(std::min<double>(
            GetParam().pad ? StartGameScene::SHORTCUT_ICON_PAD
                           : StartGameScene::SHORTCUT_ICON_PHONE,
            std::floor(StartGameScene::GROWN_UP_BUTTON_SHARE * play.height / icon(1)))) /
        2;
    EXPECT_LE(2 * shortcutHalf, StartGameScene::GROWN_UP_BUTTON_SHARE * play.height + 1e-6);
    // The icon's position is its centre, so resting on the safe area's lower edge means standing
    // half a side above it.
    EXPECT_NEAR(scene->shortcutButton()->y(), safe.bottom() - shortcutHalf, 1e-6);
    // The more-games button's centre must lie above the shortcut's upper edge, not merely above
    // its centre.
    EXPECT_LT(scene->moreGamesButton()->y(), scene->shortcutButton()->y() - shortcutHalf);
    EXPECT_GT(scene->shortcutButton()->x(), play.right() + play.width / 2);

    stage.removeChild(scene.get());
    // The settings have to change before the second scene is constructed, as the first one was
    // laid out with the default aids.
    PlayAids::set(PlayAidSettings::classic());
    auto classic = std::make_shared<StartGameScene>();
    stage.addChild(classic);
    const reel::Point drawn = {classic->rateButton()->x(), classic->rateButton()->y()};
    EXPECT_DOUBLE_EQ(drawn.x, 40);
    EXPECT_DOUBLE_EQ(drawn.y, 276);
    // The settings are static, so they are put back for the cases that run after this one.
    PlayAids::reset();
}

INSTANTIATE_TEST_SUITE_P(Devices, StartGameSceneLayout,
                         ::testing::Values(Device{"phone", 750, 1024, 320, false},
                                           Device{"pad", 1536, 2048, 264, true}),
                         [](const auto& param) { return std::string(param.param.name); });

class StartGameSceneTest : public SceneFixture {};

// Listens on the scene and on its parent: the start event must reach the scene's own listeners and
// must not bubble further. A second click, half a second later, has to ask for the banner again
// although it is already showing, hence two commands and two starts.
TEST_F(StartGameSceneTest, EveryStartClickTurnsTheBannerOnAndStartsOnce) {
    auto parent = std::make_shared<reel::Sprite>();
    stage.addChild(parent);
    auto scene = std::make_shared<StartGameScene>();
    parent->addChild(scene);
    int starts = 0;
    int bubbled = 0;
    scene->addEventListener(GameCoreEvent::START_GAME, [&](reel::Event& e) {
        ++starts;
        // Listeners that cast to the game's own event class depend on the event really being one.
        EXPECT_NE(dynamic_cast<GameCoreEvent*>(&e), nullptr);
    });
    parent->addEventListener(GameCoreEvent::START_GAME, [&](reel::Event&) { ++bubbled; });

    tapOn(*scene->startButton());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(host.count(HostCommand::SET_BANNER_AD_VISIBLE), 1);
    EXPECT_TRUE(AdAPI::bannerAdIsVisible());
    advance(500);
    tapOn(*scene->startButton());
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(host.count(HostCommand::SET_BANNER_AD_VISIBLE), 2);
    EXPECT_EQ(bubbled, 0);
}

TEST_F(StartGameSceneTest, WithTheGateOffRateOpensTheStorePageAndStartsNothing) {
    // The host's answer is put in place before the scene exists and before the tap, so the game
    // finds the gate switched off when it asks.
    host.answers[HostCommand::GAME_SETTINGS] = reel::Value::record({{"parentalGate", false}});
    auto scene = std::make_shared<StartGameScene>();
    stage.addChild(scene);
    int starts = 0;
    scene->addEventListener(GameCoreEvent::START_GAME, [&](reel::Event&) { ++starts; });
    tapOn(*scene->rateButton());
    EXPECT_EQ(host.count(HostCommand::SHOW_APP_DETAIL), 1);
    // No banner request shows that the tap was not also taken as a press on Play.
    EXPECT_EQ(host.count(HostCommand::SET_BANNER_AD_VISIBLE), 0);
    EXPECT_EQ(starts, 0);
}

// Follows a tap on rate through the gate: the store page must wait until the question is answered,
// then open a single time.
TEST_F(StartGameSceneTest, RateWaitsForTheGrownUpsAnswerThenOpensTheStorePageOnce) {
    auto scene = std::make_shared<StartGameScene>();
    stage.addChild(scene);
    tapOn(*scene->rateButton());
    const auto gate = ParentalGate::current();
    ASSERT_NE(gate, nullptr) << "the rate button opened no gate";
    EXPECT_EQ(gate->actionName(), StartGameScene::RATE_ACTION);
    EXPECT_EQ(host.count(HostCommand::SHOW_APP_DETAIL), 0);
    // Gives the gate time to finish appearing before its keys are tapped.
    advance(700);
    // The answer is text, typed one key at a time; each digit becomes the one-character name of
    // its key, so "42" taps "4" and then "2".
    for (char digit : gate->question().answer) tapOn(*gate->key(std::string(1, digit)));
    tapOn(*gate->key("ok"));
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_EQ(host.count(HostCommand::SHOW_APP_DETAIL), 1);
    const std::vector<std::string> keys = host.trackedKeys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), ParentalGate::PASS_EVENT), 1);
    // Lets another second pass, to catch a late or repeated opening of the store page.
    advance(1000);
    EXPECT_EQ(host.count(HostCommand::SHOW_APP_DETAIL), 1);
}

TEST_F(StartGameSceneTest, BothButtonsShrinkWhilePressed) {
    auto scene = std::make_shared<StartGameScene>();
    stage.addChild(scene);
    for (const auto& button : {scene->startButton(), scene->rateButton()}) {
        const double width = button->width();
        const reel::Point p = button->localToGlobal({0, 0});
        stage.pointerDown(p.x, p.y);
        advance(300);
        // Measured while the pointer is still down: a button 100 wide must be about 80. The half
        // unit of tolerance allows for an animation that ends slightly off.
        EXPECT_NEAR(button->width(), width * 0.8, 0.5);
        stage.pointerUp(p.x, p.y);
        advance(400);
        EXPECT_NEAR(button->width(), width, 0.5);
    }
}

TEST_F(StartGameSceneTest, MissingArtIsAClearError) {
    // The fixture loads the art in SetUp, so it has to be emptied here before the scene looks for
    // its symbols.
    art.unloadAll();
    EXPECT_THROW(
        {
            try {
                StartGameScene scene;
            } catch (const GameError& e) {
                // The message must name the missing symbol. The error is thrown on afterwards so
                // that the outer check still sees it and confirms its type.
                EXPECT_NE(std::string(e.what()).find(StartGameScene::BACKGROUND_SYMBOL),
                          std::string::npos);
                throw;
            }
        },
        GameError);
}

// Builds without the drawn shell art use the stand-in; it must carry every named part,
// and each part must answer as the drawn one does.
TEST_F(StartGameSceneTest, StandInArtBuildsEveryScene) {
    reel::ArtRegistry standIn;
    standIn.load(standInArtFile());
    Runtime::get().art = &standIn;
    std::vector<std::string> sent;
    // Notes the event's type, followed by a space and its text if it is a GameCoreEvent that
    // carries some. Other event classes, such as the end panel's, leave just the type.
    auto hear = [&sent](reel::Event& e) {
        const auto* core = dynamic_cast<const GameCoreEvent*>(&e);
        sent.push_back(e.type() + (core && core->data.isText() ? " " + core->data.toText() : ""));
    };
    // Builds the three scenes one after another and taps their buttons. The end panel's event is
    // heard on its holder, so this part also relies on that event bubbling.
    EXPECT_NO_THROW({
        auto start = std::make_shared<StartGameScene>();
        stage.addChild(start);
        start->addEventListener(GameCoreEvent::START_GAME, hear);
        tapOn(*start->startButton());
        stage.removeChild(start.get());

        auto levels = std::make_shared<LevelsScene>();
        stage.addChild(levels);
        levels->addEventListener(GameCoreEvent::LEVEL_SELECTED, hear);
        for (int n = 1; n <= LevelsScene::LEVEL_COUNT; ++n) {
            ASSERT_NE(levels->levelButton(n), nullptr) << n;
            tapOn(*levels->levelButton(n));
        }
        levels->dispose();
        stage.removeChild(levels.get());

        auto holder = std::make_shared<reel::Sprite>();
        stage.addChild(holder);
        holder->addEventListener(GameEvent::LEVEL_COMPLETE, hear);
        auto end = std::make_shared<EndPanel>();
        holder->addChild(end);
        advance(700);
        ASSERT_NE(end->panelArt()->stage(), nullptr) << "the end panel shows";
        tapOn(*scene_art::child(*end->panelArt(), EndPanel::HOME_BUTTON));
    });
    // The exact list proves that each tapped part answered once and in order, one start, four
    // levels and one completion.
    EXPECT_EQ(sent, (std::vector<std::string>{GameCoreEvent::START_GAME, "levelSelected level_1",
                                              "levelSelected level_2", "levelSelected level_3",
                                              "levelSelected level_4", GameEvent::LEVEL_COMPLETE}));
    // Clears the behaviours still registered from these scenes, then gives Runtime the fixture's
    // art back before the local registry is destroyed at the end of the case.
    PropertyManager::reset();
    Runtime::get().art = &art;
}

TEST(GameCoreEventTest, CopiesCarryTypeDataAndFlags) {
    GameCoreEvent event(GameCoreEvent::LEVEL_SELECTED, reel::Value("level_2"));
    EXPECT_FALSE(event.bubbles());
    EXPECT_TRUE(event.cancelable());
    // The copy comes back as a base event, so the cast is what shows that it kept its class; a
    // copy sliced to the base would lose the data.
    auto copy = event.clone();
    auto* core = dynamic_cast<GameCoreEvent*>(copy.get());
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->type(), "levelSelected");
    EXPECT_EQ(core->data.toText(), "level_2");
    EXPECT_FALSE(core->bubbles());
    // An event made without data carries a null value, which is why listeners test for text before
    // they read it.
    EXPECT_TRUE(GameCoreEvent(GameCoreEvent::GO_BACK).data.isNull());
}

}  // namespace
}  // namespace kh::test
