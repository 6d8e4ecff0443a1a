/*
 * Plays whole level visits against a main module on a simulated stage, with time moved forward by
 * hand, and checks what appears, what sounds and what is reported to the host. Visits start with
 * enterLevel, which leads through the loading screen to the content, and end when a GameEvent
 * dispatched on the content or the module makes the main module drop it. The fixtures build on
 * each other: the base one prepares the stack and opens the level, and those derived from it add
 * movies that fail to load or a registered mini-game. Steps are given in milliseconds and add up
 * within a test, so changing one shifts the later checks. Results are read from the recorded host
 * calls, the sound, tween and art services, and the module's own state.
 */
#include "GameFixture.h"
#include "TestMain.h"
#include "game/GameEvent.h"
#include "game/LevelBase.h"
#include "game/LevelModule.h"
#include "game/MainBase.h"
#include "game/PushUI.h"
#include "game/SmartGameModule.h"
#include "kit/api/HostCommand.h"
#include "property/inner/PropertyBase.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/Bitmap.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "runtime/Runtime.h"
#include "support/CaseName.h"

namespace kh::test {
namespace {

// The main module on the stage with a select screen at the bottom of its stack and the
// test level registered; the level's movie comes from the test program.
class LevelLoading : public GameFixture {
  protected:
    // The select screen is pushed before any level opens, so a stack length of 1 means that only
    // this screen is left and 2 means that a level lies on top. Clearing the host calls last keeps
    // whatever the setup sent out of the lists the tests compare in full.
    void SetUp() override {
        GameFixture::SetUp();
        stage.addChild(main);
        main->addLevel(level);
        main->addLevel(broken);
        main->push(select);
        advance(100);
        host.calls.clear();
    }

    // Opens the level and waits until its content is shown and faded in.
    std::shared_ptr<GameModuleBase> openLevel() {
        main->enterLevel("QB207_test");
        // The content appears at 1000 ms and then stays at alpha 0 for the fade-in delay. The
        // remaining 20 + 500 = 520 ms outlast the fade, which the first test finds finished 510 ms
        // after its start.
        advance(1000 + 20 + LoaderModule::FADE_IN_DELAY_SECONDS * 1000 + 500);
        return level->content();
    }

    // Keeps the whole argument record of each matching analytics call, in the order argsOf gives
    // them, so index 0 is the earliest match. The result is empty when nothing was sent under that
    // key.
    std::vector<reel::Value> tracked(const std::string& key) const {
        std::vector<reel::Value> out;
        for (const auto& args : host.argsOf(HostCommand::GOOGLE_ANALYTICS))
            if (args.get("key").toText() == key) out.push_back(args);
        return out;
    }

    std::shared_ptr<TestMain> main = std::make_shared<TestMain>();
    std::shared_ptr<reel::Sprite> select = std::make_shared<reel::Sprite>();
    std::shared_ptr<LevelModule> level = std::make_shared<LevelModule>("QB207_test", "test_level");
    std::shared_ptr<LevelModule> broken =
        std::make_shared<LevelModule>("QB207_broken", "broken_level");
};

TEST_F(LevelLoading, AFirstVisitShowsTheLoadingScreenWaitsThenFadesTheContentIn) {
    main->enterLevel("QB207_test");
    ASSERT_TRUE(level->isLoadingScreenShown());
    ASSERT_EQ(level->numChildren(), 2);
    reel::DisplayObject* backdrop = level->getChildAt(0);
    reel::DisplayObject* clip = level->getChildAt(1);
    // The loading screen has the backdrop at index 0 and the clip in front of it at index 1. The
    // clip stands at the middle of the backdrop's size: 375 / 2 = 187.5 and 512 / 2 = 256.
    EXPECT_NEAR(backdrop->width(), 375, 1e-6);
    EXPECT_NEAR(backdrop->height(), 512, 1e-6);
    ASSERT_TRUE(clip->asMovieClip());
    EXPECT_TRUE(clip->asMovieClip()->isPlaying());
    EXPECT_EQ(clip->x(), 187.5);
    EXPECT_EQ(clip->y(), 256);

    // The movie is asked for halfway; what it gives waits out the loading screen's time.
    EXPECT_FALSE(level->hasMovie());
    // The steps are chosen to land on either side of the 1000 ms mark whatever REQUEST_AFTER_MS
    // is. This one ends 10 ms after the request, the next subtracts the same amount and ends at
    // 990 ms, and the last 10 ms reach 1000.
    advance(LoaderModule::REQUEST_AFTER_MS + 10);
    EXPECT_TRUE(level->hasMovie());
    advance(990 - LoaderModule::REQUEST_AFTER_MS - 10);
    EXPECT_TRUE(level->isWaitingToLoad());
    EXPECT_FALSE(level->content()) << "the movie's root shows only after 1000 ms";
    advance(10);
    auto content = level->content();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->moduleID(), std::optional<std::string>("QB207_test"));
    EXPECT_EQ(content->alpha(), 0);
    EXPECT_TRUE(content->drawAhead()) << "its art is drawn ahead while it waits unseen";
    EXPECT_TRUE(sound.isPlaying("test_level_music")) << "the content started up on the stage";

    // It waits unseen behind the loading screen while its art is drawn ahead.
    advance(LoaderModule::FADE_IN_DELAY_SECONDS * 1000 - 20);
    // The clock is now 20 ms short of the fade. The next step of 40 ms crosses its start and ends
    // 20 ms into it, which is why alpha must be above 0 but still under 0.2.
    EXPECT_TRUE(level->isLoadingScreenShown());
    EXPECT_EQ(content->alpha(), 0);
    advance(40);
    EXPECT_FALSE(level->isLoadingScreenShown()) << "the loading screen goes as the fade starts";
    EXPECT_EQ(clip->parent(), nullptr);
    EXPECT_FALSE(clip->asMovieClip()->isPlaying()) << "a hidden loading clip does not keep playing";
    EXPECT_GT(content->alpha(), 0);
    EXPECT_LT(content->alpha(), 0.2);

    // 20 + 230 puts the clock 250 ms into the fade, where alpha must be past the middle but not
    // full. Another 260 ms makes 510, and by then the tween must have been removed as well as have
    // reached 1.
    advance(230);
    EXPECT_GT(content->alpha(), 0.5);
    EXPECT_LT(content->alpha(), 1);
    advance(260);
    EXPECT_EQ(content->alpha(), 1);
    EXPECT_FALSE(tweens.isTweening(content.get()));
}

TEST_F(LevelLoading, CompletionIsTimedAndDisposalThenReportsTheVisit) {
    auto content = openLevel();
    ASSERT_TRUE(content);
    // These 3500 ms add to the 520 ms and more that openLevel spends after the content appears, so
    // over 4 seconds have passed since then and the reported value is 4.
    advance(3500);
    content->dispatchEvent(GameEvent(GameEvent::LEVEL_COMPLETE));

    // The order matters: completion is reported first, and the visit's own time follows when the
    // module is disposed. Both happen inside dispatchEvent, since no time is advanced before these
    // checks.
    EXPECT_EQ(host.trackedKeys(), (std::vector<std::string>{"ulevelcomp_time", "ulevel_time"}));
    for (const std::string key : {"ulevelcomp_time", "ulevel_time"}) {
        auto args = tracked(key).at(0);
        EXPECT_EQ(args.get("data"), reel::Value::record({{"id", "QB207_test"}, {"value", 4}}))
            << key;
        EXPECT_EQ(args.get("toRigKit"), reel::Value(true));
    }
    EXPECT_EQ(main->currentLevel(), nullptr);
    EXPECT_EQ(main->stackLength(), 1);
    EXPECT_EQ(level->content(), nullptr);
    // The test's own pointer keeps the old root alive past the disposal, so its missing parent can
    // still be checked.
    EXPECT_EQ(content->parent(), nullptr);
    EXPECT_FALSE(sound.isPlaying("test_level_music"));
    EXPECT_FALSE(sound.isPlaying("test_level_hum")) << "the movie's own sounds stop with it";
}

TEST_F(LevelLoading, QuittingReportsOnlyTheVisit) {
    auto content = openLevel();
    // 2000 ms on top of openLevel's 520 ms and more gives a reported value of 2. Without a
    // completion event there is no ulevelcomp_time entry, so the visit is the sole report.
    advance(2000);
    content->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
    EXPECT_EQ(host.trackedKeys(), std::vector<std::string>{"ulevel_time"});
    EXPECT_EQ(tracked("ulevel_time")[0].get("data").get("value").toInt(), 2);
}

TEST_F(LevelLoading, GoingHomeFromALevelBringsTheStartScreensMusicBack) {
    auto home = std::make_shared<GameModuleBase>("home");
    home->setBackgroundSound(tone("home"));
    main->push(home);
    main->push(std::make_shared<reel::Sprite>());
    advance(500);
    // The stack holds select, home, a plain sprite and the level, four entries in all. Going home
    // removes those above the home module, which leaves two with home on top.
    openLevel()->dispatchEvent(GameEvent(GameEvent::LEVEL_GO_HOME));
    EXPECT_EQ(main->stackLength(), 2);
    EXPECT_EQ(main->stack().back()->ui(), home);
    // The stack changes at once, but the sounds and the children are checked only after this wait.
    // By then the home tone must be the one sound left, with no trace of the level's music.
    advance(500);
    EXPECT_EQ(sound.state().size(), 1u);
    EXPECT_TRUE(sound.isPlaying("home"));
    EXPECT_EQ(main->numChildren(), 2) << "the level and the dropped screen have left";
}

TEST_F(LevelLoading, DisposalStopsClipsFreesPicturesAndKillsTweensOfTheContent) {
    // Holding the content keeps the raw room pointer valid across the disposal. The spinner and
    // the badge are held separately through shared(), so their state can be read once the module
    // has let go of them.
    auto content = openLevel();
    auto* room = dynamic_cast<reel::DisplayObjectContainer*>(content->getChildByName("room"));
    ASSERT_TRUE(room);
    auto spinner = room->getChildByName("spinner")->shared();
    auto badge =
        std::dynamic_pointer_cast<reel::Bitmap>(content->getChildByName("badge")->shared());
    ASSERT_TRUE(spinner->asMovieClip()->isPlaying());
    ASSERT_TRUE(badge->bitmapData());
    EXPECT_TRUE(tweens.isTweening(room));

    level->dispose();
    EXPECT_FALSE(spinner->asMovieClip()->isPlaying());
    EXPECT_FALSE(badge->bitmapData());
    // The count covers every tween in the service, so this includes the room's tween confirmed
    // above. The level's own library goes, while game_shared has to stay loaded for others.
    EXPECT_EQ(tweens.count(), 0u);
    EXPECT_EQ(art.library("test_level"), nullptr) << "the movie's art is released";
    EXPECT_TRUE(art.library("game_shared"));
    level->dispose();
    EXPECT_EQ(host.trackedKeys(), std::vector<std::string>{"ulevel_time"})
        << "a repeated dispose is harmless";
}

TEST_F(LevelLoading, DisposalRemovesThePropertiesOfTheContentAndKeepsOthers) {
    // Off the stage before the level: a screen of the shell waiting to be shown again.
    auto waiting = std::make_shared<reel::Sprite>();
    // This property is attached before the level opens, to a sprite without a parent. The closed
    // popup below is off the stage too, but its property is attached during the visit. The first
    // must survive the disposal and the second must not, so being off the stage cannot be the sole
    // test for removal.
    PropertyManager::addProperty(waiting, std::make_shared<PropertyBase>(), "waitingButton");
    auto content = openLevel();
    auto button = content->getChildByName("room")->shared();
    auto shell = std::make_shared<reel::Sprite>();
    stage.addChild(shell);
    // A popup of the level, already closed: its art left the stage.
    auto closedPopup = std::make_shared<reel::Sprite>();
    PropertyManager::addProperty(button, std::make_shared<PropertyBase>(), "roomButton");
    PropertyManager::addProperty(shell, std::make_shared<PropertyBase>(), "shellButton");
    PropertyManager::addProperty(closedPopup, std::make_shared<PropertyBase>(), "closeButton");
    const std::weak_ptr<reel::DisplayObject> room = button;
    const std::weak_ptr<reel::DisplayObject> popup = closedPopup;
    // The test gives up its own strong references before the disposal. Otherwise the weak pointers
    // would stay valid because of the test itself and would say nothing about what the module or
    // the property manager still holds.
    button.reset();
    closedPopup.reset();
    content.reset();

    level->dispose();
    EXPECT_FALSE(PropertyManager::getProperty("roomButton"));
    EXPECT_FALSE(PropertyManager::getProperty("closeButton"));
    EXPECT_TRUE(popup.expired());
    EXPECT_TRUE(PropertyManager::getProperty("shellButton"));
    EXPECT_TRUE(PropertyManager::getProperty("waitingButton"));
    EXPECT_TRUE(room.expired()) << "nothing keeps the level's art alive after it is closed";
    // The property manager is used through static calls, so the shell and waiting entries left
    // here would otherwise still be registered when the next test starts.
    PropertyManager::reset();
}

// A property that lets go of its display object when it ends, as an ended popup does,
// but keeps other art of the level (a popup's backdrop, its open sound).
class EndedProperty final : public PropertyBase {
  public:
    explicit EndedProperty(std::shared_ptr<reel::DisplayObject> keeps) : keeps_(std::move(keeps)) {}
    // Only the link to the display object is dropped. The property stays registered and still owns
    // keeps_, so that art lives on until the property itself is destroyed.
    void end() { _ui.reset(); }

  private:
    // A strong reference held nowhere else once the test has moved its pointer in. When a weak
    // pointer to this art expires, the property object is really gone and not merely missing from
    // a lookup.
    std::shared_ptr<reel::DisplayObject> keeps_;
};

TEST_F(LevelLoading, DisposalSweepsTheEndedPropertiesThatSteadyPlayNeverLetsTheTimerSweep) {
    auto content = openLevel();
    auto kept = std::make_shared<reel::Sprite>();
    const std::weak_ptr<reel::DisplayObject> keptArt = kept;
    auto ended = std::make_shared<EndedProperty>(std::move(kept));
    PropertyManager::addProperty(content, ended, "endedPopup");
    // Ending the property clears its link to the content, so it can no longer be matched to the
    // level through its display object. Dropping ended and content afterwards leaves the test with
    // no strong reference to either.
    ended->end();
    ended.reset();
    content.reset();
    // Attachments keep coming sooner than the sweep's 30 s: the timer never fires.
    advance(PropertyManager::GC_INTERVAL_MS / 2);
    // Half an interval has passed, so the ended property is still registered. Its removal below
    // must therefore come from the disposal and not from the timer.
    ASSERT_TRUE(PropertyManager::getProperty("endedPopup"));

    level->dispose();
    EXPECT_FALSE(PropertyManager::getProperty("endedPopup"));
    EXPECT_TRUE(keptArt.expired());
    PropertyManager::reset();
}

TEST_F(LevelLoading, ReplayReportsTheVisitAndLoadsTheMovieAnew) {
    // The first root is held to the end of the test. It therefore stays a live object, and
    // comparing it with the second root cannot be misled by a reused address.
    auto first = openLevel();
    advance(1200);
    first->dispatchEvent(GameEvent(GameEvent::LEVEL_RESET));
    EXPECT_EQ(host.trackedKeys(), std::vector<std::string>{"ulevel_time"});
    EXPECT_EQ(main->currentLevel(), level);
    // The stack still holds select and the level: a replay restarts the same module in its place
    // instead of popping it and pushing another.
    EXPECT_EQ(main->stackLength(), 2);
    EXPECT_EQ(level->content(), nullptr);
    EXPECT_TRUE(level->isLoadingScreenShown());

    advance(LoaderModule::REQUEST_AFTER_MS + 10);
    EXPECT_TRUE(level->hasMovie()) << "loaded anew";
    advance(990 - LoaderModule::REQUEST_AFTER_MS - 10);
    EXPECT_FALSE(level->content());
    // From 990 ms this reaches 1020, just past the moment the content appears, so the new root
    // must still be almost or wholly invisible.
    advance(30);
    auto second = level->content();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_LT(second->alpha(), 0.1) << "fading in again";
    EXPECT_TRUE(sound.isPlaying("test_level_music"));
}

TEST_F(LevelLoading, ShownAgainWithoutDisposalItBuildsAFreshRootAtOnce) {
    auto first = openLevel();
    auto* entry = level->parent();
    // The module leaves its parent without being disposed, so it can build another root without a
    // new loading period. No time is advanced in this test after openLevel: the music stops inside
    // removeChild, and the fresh root exists when addChild returns.
    entry->removeChild(level.get());
    EXPECT_FALSE(sound.isPlaying("test_level_music"));
    entry->addChild(level);
    auto second = level->content();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(second->alpha(), 1) << "no loading screen, no delay, no fade";
    EXPECT_FALSE(level->isLoadingScreenShown());
    EXPECT_TRUE(sound.isPlaying("test_level_music"));
}

TEST_F(LevelLoading, LeavingDuringTheWaitSendsNothingAndShowsNothing) {
    main->enterLevel("QB207_test");
    advance(500);
    // There is no content yet, so the event is dispatched on the module itself. The 2000 ms that
    // follow go well past the 1000 ms mark, and the empty scheduler shows that leaving cancelled
    // the pending load timers.
    level->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
    advance(2000);
    EXPECT_FALSE(level->hasMovie());
    EXPECT_FALSE(level->content());
    EXPECT_TRUE(host.trackedKeys().empty());
    EXPECT_EQ(loop.scheduler().pendingCount(), 0u);
}

// One failing case: name becomes the suffix of the test's name, and movie is handed to the level
// module as the movie to load.
struct FailedMovie {
    const char* name;
    const char* movie;
};

// GoogleTest finds this through the parameter's namespace and uses it to print the movie in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const FailedMovie& failed, std::ostream* os) {
    *os << failed.movie;
}

class FailedLoads : public LevelLoading, public ::testing::WithParamInterface<FailedMovie> {
  protected:
    void SetUp() override {
        LevelLoading::SetUp();
        Runtime::get().log = [this](const std::string& line) { logged.push_back(line); };
    }
    // Registers a level whose movie is the current parameter and opens it. 1100 ms cover both the
    // request and the 1000 ms loading time, so the failure has been handled when the module is
    // returned.
    std::shared_ptr<LevelModule> openFailing() {
        auto module = std::make_shared<LevelModule>("QB207_x", GetParam().movie);
        main->addLevel(module);
        main->enterLevel("QB207_x");
        advance(1100);
        return module;
    }
    // The fatal assertion needs a function returning void and ends only this helper, not the
    // calling test. It stands before toasts[0] so that an empty list is not indexed.
    void expectToast() const {
        auto toasts = host.argsOf(HostCommand::SHOW_INFO);
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0].get("info").toText(), std::string("模块加载失败：") + GetParam().movie);
        EXPECT_EQ(toasts[0].get("delay").toInt(), 10000);
    }
    std::vector<std::string> logged;
};

TEST_P(FailedLoads, WithTheSettingOffShowTheToastAndKeepTheLoadingScreen) {
    // The answer is put in place before the level opens, so it is there whenever the module asks.
    // The other tests leave the setting unanswered and get the picture and the return.
    host.answers[HostCommand::GAME_SETTINGS] =
        reel::Value::record({{"returnAfterFailedLoad", false}});
    auto module = openFailing();
    expectToast();
    EXPECT_TRUE(module->isLoadingScreenShown());
    EXPECT_EQ(module->failurePicture(), nullptr);
    EXPECT_FALSE(module->content());
    // Twice the toast's 10000 ms, so a return tied to the end of the toast would have happened by
    // now.
    advance(20000);
    EXPECT_EQ(main->currentLevel(), module) << "the loading screen stays for good";
    // The player can still leave, and the visit sends no time.
    module->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
    EXPECT_TRUE(host.trackedKeys().empty());
    EXPECT_EQ(main->currentLevel(), nullptr);
}

TEST_P(FailedLoads, ShowAPictureLogWhyAndGoBackWhenTheToastEnds) {
    auto module = openFailing();
    // The child sees only the picture; the technical words go to the log.
    EXPECT_TRUE(host.argsOf(HostCommand::SHOW_INFO).empty());
    ASSERT_NE(module->failurePicture(), nullptr);
    EXPECT_EQ(module->failurePicture()->parent(), module.get());
    EXPECT_EQ(module->getChildIndex(module->failurePicture().get()), module->numChildren() - 1)
        << "the picture stands in front";
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(GetParam().movie), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("did not load: "), std::string::npos) << logged[0];
    // The first ": " is the one before the reason, because the Chinese prefix uses a full-width
    // colon. The line must be longer than that position plus 2, which means at least one character
    // of reason follows.
    EXPECT_GT(logged[0].size(), logged[0].find(": ") + 2) << "no reason in " << logged[0];
    // rfind with position 0 can match only at the very start, so this checks that the line begins
    // with the prefix and the movie name.
    EXPECT_EQ(logged[0].rfind(std::string("模块加载失败：") + GetParam().movie, 0), 0U)
        << logged[0];

    // Part of the wait may already have run inside openFailing. If the failure came at 1000 ms,
    // 100 of its 1100 ms belong to the wait, and the margin of 200 still stops short of the end.
    // The next 300 ms go past it.
    advance(LoaderModule::LEAVE_AFTER_FAILURE_MS - 200);
    EXPECT_EQ(main->currentLevel(), module) << "left before the toast ended";
    advance(300);
    EXPECT_EQ(main->currentLevel(), nullptr);
    EXPECT_EQ(module->failurePicture(), nullptr);
    EXPECT_TRUE(host.trackedKeys().empty()) << "a visit without content sends no time";
    advance(1000);
    EXPECT_EQ(main->stackLength(), 1);
}

TEST_P(FailedLoads, InDebugModeTheTechnicalToastComesBesideThePicture) {
    world.measure(TestWorld::phone(), true);
    auto module = openFailing();
    expectToast();
    EXPECT_NE(module->failurePicture(), nullptr);
}

TEST_P(FailedLoads, ATapOnThePictureGoesBackAtOnce) {
    auto module = openFailing();
    ASSERT_NE(module->failurePicture(), nullptr);
    advance(600);
    // Turns the picture's own origin into stage coordinates, since the pointer calls take a point
    // on the stage. Press and release use the same point and so make a tap.
    const reel::Point at = module->failurePicture()->localToGlobal({0, 0});
    stage.pointerDown(at.x, at.y);
    stage.pointerUp(at.x, at.y);
    EXPECT_EQ(main->currentLevel(), nullptr);
    advance(LoaderModule::LEAVE_AFTER_FAILURE_MS);
    EXPECT_EQ(main->stackLength(), 1) << "the timer must not pop a second screen";
}

// The last two cases contain path steps. "test_level/../test_level" leads back to a movie that
// loads under its plain name, yet it must fail like a missing one. The separate names are needed
// because GoogleTest does not accept slashes or dots in a test name.
INSTANTIATE_TEST_SUITE_P(Movies, FailedLoads,
                         ::testing::Values(FailedMovie{"brokenLevel", "broken_level"},
                                           FailedMovie{"noSuchMovie", "no_such_movie"},
                                           FailedMovie{"outsideTheFolder", "../test_level"},
                                           FailedMovie{"roundAbout", "test_level/../test_level"}),
                         [](const auto& param) { return std::string(param.param.name); });

// A mini-game registered on the main module and asked for by the level's content.
class MiniGames : public LevelLoading {
  protected:
    void SetUp() override {
        LevelLoading::SetUp();
        main->addSmartGame(game);
    }
    // Narrows the root to LevelBase, which has enterSmartGame. The host calls are cleared after
    // the level has opened, so index 0 in a test refers to something the mini-game caused.
    std::shared_ptr<LevelBase> openLevelContent() {
        auto content = std::dynamic_pointer_cast<LevelBase>(openLevel());
        EXPECT_TRUE(content);
        host.calls.clear();
        return content;
    }
    // The callback appends to results in call order, so the vector shows both how often it was
    // called and with which outcome. It captures the fixture and must not be called after the test
    // has ended.
    SmartGameCallback record() {
        return [this](bool ok) { results.push_back(ok); };
    }

    std::shared_ptr<SmartGameModule> game =
        std::make_shared<SmartGameModule>("spray", "test_minigame");
    std::vector<bool> results;
};

TEST_F(MiniGames, AWonMiniGameReportsItsOutcomeAndCallsBackWhenClosed) {
    auto content = openLevelContent();
    content->enterSmartGame("spray", record(), "tool3");
    EXPECT_EQ(main->currentSmartGame(), game);
    // Select, level and mini-game make three entries. The mini-game lies on top of the level,
    // whose music keeps playing.
    EXPECT_EQ(main->stackLength(), 3);
    EXPECT_EQ(game->actionID, std::optional<std::string>("tool3"));
    advance(1100);
    auto played = game->content();
    ASSERT_TRUE(played);
    EXPECT_TRUE(sound.isPlaying("test_level_music"));

    advance(2000);
    played->dispatchEvent(GameEvent(GameEvent::SMART_GAME_SUCCESS));
    EXPECT_TRUE(results.empty()) << "the result waits for the mini-game to close";
    played->dispatchEvent(GameEvent(GameEvent::SMART_GAME_EXIT));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(main->currentSmartGame(), nullptr);
    EXPECT_EQ(main->stackLength(), 2);
    EXPECT_EQ(game->actionID, std::nullopt);
    ASSERT_EQ(host.trackedKeys(), (std::vector<std::string>{"ulevelcomp_time", "ulevel_time"}));
    // Index 0 is the completion report. The action given to enterSmartGame and the outcome travel
    // in the same record. The mini-game had about 100 ms before the 2000 ms step, which gives a
    // value of 2.
    EXPECT_EQ(host.argsOf(HostCommand::GOOGLE_ANALYTICS)[0].get("data"),
              reel::Value::record(
                  {{"id", "spray"}, {"value", 2}, {"action", "tool3"}, {"result", true}}));
    EXPECT_EQ(main->currentLevel(), level) << "the level underneath stays open";
}

TEST_F(MiniGames, AVisitWithoutOutcomeReportsThePreviousOne) {
    auto content = openLevelContent();
    content->enterSmartGame("spray", record());
    advance(1100);
    game->content()->dispatchEvent(GameEvent(GameEvent::SMART_GAME_FAIL));
    game->content()->dispatchEvent(GameEvent(GameEvent::SMART_GAME_EXIT));
    advance(500);
    // The same module instance is entered a second time and gets only the exit event. The callback
    // is still called, with the false left from the first visit.
    content->enterSmartGame("spray", record());
    advance(1100);
    game->content()->dispatchEvent(GameEvent(GameEvent::SMART_GAME_EXIT));
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
}

TEST_F(MiniGames, AnUnknownMiniGameShowsAToastAndNeverCallsBack) {
    auto content = openLevelContent();
    content->enterSmartGame("jigsaw", record());
    EXPECT_EQ(host.toasts(), std::vector<std::string>{"未找到小游戏:jigsaw"});
    EXPECT_EQ(host.argsOf(HostCommand::SHOW_INFO)[0].get("delay").toInt(), 10000);
    EXPECT_EQ(main->stackLength(), 2);
    // Waits past the loading time of a normal mini-game, so a late callback would show up in
    // results.
    advance(2000);
    EXPECT_TRUE(results.empty());
}

class DebugMiniGames : public MiniGames {
  protected:
    bool debugBuild() const override { return true; }
};

// "jigsaw" is not registered, yet it is won like "spray" and brings no toast, so the debug answer
// does not depend on the mini-game being known. Both results are there without advancing time.
TEST_F(DebugMiniGames, AreWonAtOnceWithoutShowingOne) {
    auto content = openLevelContent();
    content->enterSmartGame("spray", record());
    content->enterSmartGame("jigsaw", record());
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(main->currentSmartGame(), nullptr);
    EXPECT_EQ(main->stackLength(), 2);
    EXPECT_TRUE(host.toasts().empty());
}

}  // namespace
}  // namespace kh::test
