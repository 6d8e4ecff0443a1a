// The more-games button: sizing, the data poll, the icon rotation, debug and clicks.
#include "AdFixture.h"
#include "kit/api/HostCommand.h"
#include "modules/ad/AppStoreButton.h"
#include "modules/ad/PictureLoader.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/Bitmap.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/Shape.h"
#include "support/CaseName.h"

#include <cmath>

namespace kh::test {
namespace {

// Drives the more-games button on a simulated clock, with a recording host for commands and a
// loopback server for icon pictures. Most cases install the host, fill its answer table, place the
// button for its one-tick initialisation, then step time through the poll, the picture fetches and
// the rotation. The poll asks the host for a game list and stops once it gets one; the rotation
// then puts the resulting icons on show in turn. Answers must be in the table before the poll that
// should see them, and fetches run in real time, so they are settled separately from the clock.
class AppStoreButtonTest : public AdFixture {
  protected:
    // A host app wall of `count` games whose icons the loopback server serves.
    void offerGames(int count) {
        // Replaces the host's whole answer, so a button already polling picks the list up at its
        // next ask; nothing is pushed to it.
        reel::ValueList list;
        for (int i = 0; i < count; ++i)
            list.push_back(reel::Value::record({{"icon", server.url(iconPath(i))}}));
        world.host.answers[HostCommand::GET_APP_STORE_DATA] = reel::Value(std::move(list));
    }
    // Shared by the server's routes and the offered list, so the address a button is given for
    // game i is one the server knows, for i from 0 to 7.
    static std::string iconPath(int i) { return "/icon" + std::to_string(i) + ".png"; }

    // The button on the stage at (100, 120), initialised (the tick after it arrived).
    std::shared_ptr<AppStoreButton> placed(int size = 45) {
        auto button = AppStoreButton::create(size);
        button->setPosition(100, 120);
        stage.addChild(button);
        // Reaching the stage only schedules the initialisation; without this tick the button would
        // still be hidden and not yet polling.
        advance(kTickMs);
        return button;
    }

    // The index of the icon on show, -1 when none.
    static int shown(const AppStoreButton& b) {
        // The index is read only when an icon is current, so -1 cannot be confused with the first
        // icon, whose index is 0.
        return b.currentIcon() ? static_cast<int>(b.currentIconIndex()) : -1;
    }

    // Eight pictures, more than the button keeps, each with its own size from 20 to 27 pixels, so
    // a fitted icon cannot match the mask by chance. The broken route answers 200 with text, which
    // makes the decoding fail and not the request.
    LoopbackServer server{[] {
        std::map<std::string, LoopbackServer::Route> routes;
        for (int i = 0; i < 8; ++i)
            routes[iconPath(i)] = {200, png(20 + i, 20 + i, 0xFF000000u | (0x20u * unsigned(i)))};
        routes["/broken.png"] = {200, "this is not a picture"};
        return routes;
    }()};
};

TEST_F(AppStoreButtonTest, InitialisesOnTheTickAfterReachingTheStage) {
    installHost();
    auto button = AppStoreButton::create();
    EXPECT_FALSE(button->visible()) << "made hidden";
    stage.addChild(button);
    EXPECT_FALSE(button->initialized()) << "the initialisation waits for the next tick";
    advance(kTickMs);
    ASSERT_TRUE(button->initialized());
    EXPECT_TRUE(button->visible());
    EXPECT_EQ(button->mask(), button->iconMasker());
    EXPECT_EQ(button->numChildren(), 1) << "only the mask, no icons yet";
    const reel::Value init = tracked(AppStoreButton::INIT_EVENT);
    ASSERT_TRUE(init.isRecord());
    EXPECT_TRUE(init.get("toRigKit").toBool());
    // The event goes out with an explicit null as its data, while its other field marks it for the
    // second receiver.
    EXPECT_TRUE(init.get("data").isNull());
    EXPECT_EQ(callsOf(HostCommand::HIDE_APP_STORE_LOGO).size(), 1u);
    EXPECT_TRUE(button->isPolling());

    // Leaving and coming back raises the stage arrival a second time. The count of one below shows
    // that this does not run the initialisation again.
    stage.removeChild(button.get());
    stage.addChild(button);
    advance(kTickMs);
    EXPECT_EQ(callsOf(HostCommand::HIDE_APP_STORE_LOGO).size(), 1u) << "initialised once";
}

// One screen and the size expected on it. A size in stage units is iconSize times the density
// factor divided by the stretch of that axis, where the stretch is the screen's pixels over the
// 375 x 512 stage.
struct SizeCase {
    int iconSize;
    double screenW, screenH, dpi;
    double width, height;
};

class AppStoreButtonSize : public AppStoreButtonTest,
                           public ::testing::WithParamInterface<SizeCase> {};

TEST_P(AppStoreButtonSize, ReportsTheIconSizeInStageUnitsWhateverItsScale) {
    const SizeCase c = GetParam();
    // The device has to be measured before the button is made, because its size is derived from
    // the measured density and stretch.
    measure("Linux phone", false, c.screenW, c.screenH, c.dpi);
    installHost();
    offerGames(1);
    auto button = placed(c.iconSize);
    EXPECT_DOUBLE_EQ(button->width(), c.width);
    EXPECT_DOUBLE_EQ(button->height(), c.height);
    // Neither a direct write nor a tween towards 300 may change the reported size, which comes
    // from the icon size alone.
    button->setWidth(3);
    button->setHeight(4);
    world.tweens.to(std::weak_ptr<reel::Animatable>(button), 0.1, {{"width", 300}});
    // Long enough for the first poll at one second to bring the icon and for the breath to have
    // moved the scale away from 1.
    advance(1700);
    EXPECT_NE(button->scaleX(), 1) << "the button breathes once it has icons";
    EXPECT_DOUBLE_EQ(button->width(), c.width);
    EXPECT_DOUBLE_EQ(button->height(), c.height);
    // Reading the field by its name, as a tween does, must give the same fixed size as the getter.
    double field = 0;
    ASSERT_TRUE(button->getField("width", field));
    EXPECT_DOUBLE_EQ(field, c.width);
    // The mask is the icon size, centred, with the corner kept in proportion.
    const reel::Rectangle mask = button->iconMasker()->getBounds(button.get());
    // The bounds are taken in the button's own coordinates, so the breathing scale drops out and
    // the plain icon size is left.
    EXPECT_NEAR(mask.width, c.width, 1e-9);
    EXPECT_NEAR(mask.height, c.height, 1e-9);
    EXPECT_NEAR(mask.x, -c.width / 2, 1e-9);
    EXPECT_NEAR(mask.y, -c.height / 2, 1e-9);
}

// Second case: 45 x 2 = 90 pixels, over stretches of 750 / 375 = 2 and 1536 / 512 = 3, gives 45 by
// 30. Last case: 80 x 1.5 = 120 pixels, over 1536 / 375 = 4.096 and 2048 / 512 = 4, gives about
// 29.3 by 30.
INSTANTIATE_TEST_SUITE_P(
    Screens, AppStoreButtonSize,
    ::testing::Values(SizeCase{45, 750, 1024, 320, 45, 45},  // density 2, even stretch 2
                      SizeCase{45, 750, 1536, 320, 45, 30},  // stretched more upright
                      SizeCase{80, 375, 512, 160, 80, 80},   // density 1, no stretch
                      SizeCase{80, 1536, 2048, 264, 120 / 4.096, 30}),
    kh::test::caseNameBy(&SizeCase::iconSize, &SizeCase::screenW,
                         &SizeCase::screenH));  // density 1.5

TEST_F(AppStoreButtonTest, IconSizeWrittenLaterLaysTheMaskOut) {
    installHost();
    auto button = AppStoreButton::create(45);
    // No mask has been laid out yet, so the value is only kept until the initialisation uses it.
    // The second write, to 30, comes after that and must lay the mask out at once, with its left
    // edge at -30 / 2 = -15.
    button->setIconSize(60);
    stage.addChild(button);
    advance(kTickMs);
    EXPECT_NEAR(button->iconMasker()->width(), 60, 1e-9) << "stored before, applied at init";
    button->setIconSize(30);
    EXPECT_NEAR(button->iconMasker()->width(), 30, 1e-9);
    EXPECT_NEAR(button->iconMasker()->x(), -15, 1e-9);
}

// A way for the poll to come back without a usable list. A null answer means that no entry is put
// into the host's table at all.
struct NoListCase {
    const char* name;
    bool hostReady;
    reel::Value answer;
};

class AppStoreButtonNoList : public AppStoreButtonTest,
                             public ::testing::WithParamInterface<NoListCase> {};

TEST_P(AppStoreButtonNoList, KeepsPollingOnceASecondAndShowsOnlyTheMask) {
    if (GetParam().hostReady) installHost();
    if (!GetParam().answer.isNull())
        world.host.answers[HostCommand::GET_APP_STORE_DATA] = GetParam().answer;
    auto button = placed();
    // Counted after the placing tick, so an ask made during the initialisation would not be mixed
    // up with the timed ones.
    const std::size_t before = callsOf(HostCommand::GET_APP_STORE_DATA).size();
    // Five seconds stay within the first pace of one ask a second; the wait grows only after the
    // fifth empty answer. Without a host the number of asks is not checked, only that the poll
    // goes on.
    advance(5000);
    if (GetParam().hostReady) {
        EXPECT_EQ(callsOf(HostCommand::GET_APP_STORE_DATA).size() - before, 5u);
    }
    EXPECT_TRUE(button->isPolling());
    EXPECT_TRUE(button->icons().empty());
    EXPECT_EQ(button->numChildren(), 1);
    EXPECT_EQ(button->currentIcon(), nullptr);
}

// The last two answers have the wrong type, a record and a text. They must be treated like an
// empty list: no icon, no end to the poll.
INSTANTIATE_TEST_SUITE_P(
    Answers, AppStoreButtonNoList,
    ::testing::Values(NoListCase{"HostMissing", false, {}}, NoListCase{"NoAnswer", true, {}},
                      NoListCase{"EmptyList", true, reel::Value::list()},
                      NoListCase{"NotAList", true, reel::Value::record({{"icon", "x"}})},
                      NoListCase{"Text", true, reel::Value("games")}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AppStoreButtonTest, AnEmptyWallIsAskedLessAndLessOftenAndNothingElseWakes) {
    installHost();
    auto button = placed();
    const double start = world.clock.nowMs();
    std::vector<double> asks;
    std::size_t seen = callsOf(HostCommand::GET_APP_STORE_DATA).size();
    while (world.clock.nowMs() - start < 132000) {
        // Steps a single tick at a time so that each ask is seen on its own, and its time is
        // rounded to whole seconds to absorb the tick it is noticed on.
        advance(kTickMs);
        const std::size_t now = callsOf(HostCommand::GET_APP_STORE_DATA).size();
        if (now != seen) asks.push_back(std::round((world.clock.nowMs() - start) / 1000));
        seen = now;
    }
    // Five at the first pace, then each wait doubles up to its longest.
    EXPECT_EQ(asks, (std::vector<double>{1, 2, 3, 4, 5, 7, 11, 19, 35, 67, 99, 131}));
    // The waits after the fifth ask are 2, 4, 8, 16 and 32 seconds, giving 7, 11, 19, 35 and 67;
    // from there the wait stays at 32, giving 99 and 131.
    EXPECT_DOUBLE_EQ(button->pollDelayMs(), AppStoreButton::POLL_MAX_MS);
    // Nothing to show: no breath, no rotation; seconds go by without a tick owed.
    EXPECT_FALSE(button->isRotating());
    EXPECT_EQ(button->scaleX(), 1);
    // The last ask was at about 131 s and the next is due 32 s later, so the engine may sleep for
    // far more than ten seconds.
    EXPECT_GT(world.engine.idleMs(), 10000);

    offerGames(2);
    // One longest wait is enough to reach the next ask, wherever in the current wait the list
    // turned up.
    advance(AppStoreButton::POLL_MAX_MS);
    EXPECT_FALSE(button->isPolling()) << "a wall that comes late still arrives";
    EXPECT_EQ(button->icons().size(), 2u);
    EXPECT_TRUE(button->isRotating());
    advance(1300);
    EXPECT_NE(button->scaleX(), 1) << "and the button starts breathing";
}

TEST_F(AppStoreButtonTest, EightGamesGiveFiveIconsInListOrderAndThePollStops) {
    installHost();
    auto button = placed();
    // Two asks find nothing first, so the list is picked up by a poll already running and not by
    // the first one.
    advance(2000);
    EXPECT_TRUE(button->isPolling());
    offerGames(8);
    advance(1000);
    EXPECT_FALSE(button->isPolling());
    ASSERT_EQ(button->icons().size(), AppStoreButton::MAX_ICONS);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(button->icons()[static_cast<std::size_t>(i)]->address(), server.url(iconPath(i)));
    // The count is taken once the list has arrived; three more seconds would add three asks if the
    // timer were still alive.
    const std::size_t polls = callsOf(HostCommand::GET_APP_STORE_DATA).size();
    advance(3000);
    EXPECT_EQ(callsOf(HostCommand::GET_APP_STORE_DATA).size(), polls) << "the poll ran for good";
    // The pictures travel over a real socket, so the simulated clock cannot bring them; this waits
    // for them and then ticks once to have them delivered.
    settleFetches();
    for (const auto& icon : button->icons()) {
        ASSERT_EQ(icon->state(), PictureLoader::State::Loaded);
        ASSERT_NE(icon->content(), nullptr);
        EXPECT_TRUE(icon->content()->smoothing());
        // Loaded icons take the mask's size and place.
        EXPECT_NEAR(icon->width(), 45, 1e-9);
        // The pictures are 20 to 24 pixels wide, yet each is scaled to 45 and centred, so its left
        // edge is at -45 / 2.
        EXPECT_NEAR(icon->x(), -22.5, 1e-9);
    }
}

TEST_F(AppStoreButtonTest, RotatesTheIconsEveryFourSecondsWithShortFades) {
    installHost();
    offerGames(8);
    // Taken before the button is placed, so the instants below count from here. The initialisation
    // tick puts the first rotation at about 4010 ms.
    const double start = world.clock.nowMs();
    auto button = placed();
    advance(1000);  // first poll
    settleFetches();
    // Moves to an absolute instant after the start, which keeps the ticks spent on settling the
    // fetches from shifting later checks. The instants must rise, since time cannot go back.
    auto at = [&](double ms) { advance(start + ms - world.clock.nowMs()); };

    at(3990);
    EXPECT_EQ(shown(*button), -1) << "the first icon waits for the first rotation tick";
    at(4150);
    ASSERT_EQ(shown(*button), 0);
    EXPECT_GT(button->currentIcon()->alpha(), 0);
    EXPECT_LT(button->currentIcon()->alpha(), 1) << "fading in over 0.3 s";
    // The fade that began near 4010 ms lasts 300 ms, so it is half way at 4150 and over by 4400.
    at(4400);
    EXPECT_DOUBLE_EQ(button->currentIcon()->alpha(), 1);
    const auto first = button->currentIcon();

    at(8150);
    EXPECT_EQ(button->currentIcon(), first);
    EXPECT_LT(first->alpha(), 1) << "the shown icon fades out first";
    at(8350);
    EXPECT_EQ(first->parent(), nullptr) << "then leaves";
    EXPECT_EQ(shown(*button), 1);
    at(8700);
    EXPECT_DOUBLE_EQ(button->currentIcon()->alpha(), 1);

    std::vector<int> order;
    // Each check comes about a second after its rotation, when the fades are done. Turn 3 shows
    // index 2, turn 5 index 4, and turn 6 wraps round to 0.
    for (int turn = 3; turn <= 8; ++turn) {
        at(turn * 4000.0 + 1000);
        order.push_back(shown(*button));
        EXPECT_EQ(button->numChildren(), 2) << "the mask and one icon";
    }
    EXPECT_EQ(order, (std::vector<int>{2, 3, 4, 0, 1, 2}));
}

TEST_F(AppStoreButtonTest, OffTheStageTheRotationPausesAndResumesAtOnceWhenBack) {
    installHost();
    offerGames(3);
    const double start = world.clock.nowMs();
    auto button = placed();
    advance(1000);
    settleFetches();
    // Half a second past the first rotation: the first icon is fully faded in and the next change
    // is still far off.
    advance(start + 4500 - world.clock.nowMs());
    ASSERT_EQ(shown(*button), 0);

    stage.removeChild(button.get());
    EXPECT_FALSE(button->isRotating());
    // More than two rotation periods pass off the stage, so a timer still running would have moved
    // on to another icon.
    advance(10000);
    EXPECT_EQ(shown(*button), 0) << "the shown icon stays shown";
    EXPECT_DOUBLE_EQ(button->currentIcon()->alpha(), 1);

    stage.addChild(button);
    EXPECT_TRUE(button->isRotating());
    // Covers the old icon's fade out, after which the next one takes its place.
    advance(400);
    EXPECT_EQ(shown(*button), 1) << "the next icon shows at once";
    // 400 + 3500 = 3900 ms since the return, just short of the four seconds; the next 500 ms cross
    // them.
    advance(3500);
    EXPECT_EQ(shown(*button), 1);
    advance(500);
    EXPECT_EQ(shown(*button), 2) << "the 4 s rhythm restarted when it came back";
}

TEST_F(AppStoreButtonTest, UnfetchableIconsKeepTheirTurnAndShowNothing) {
    installHost();
    // Six entries, each of the first five failing in its own way: a refused connection, bytes that
    // do not decode, an address that is not text, a path leading out of the application folder and
    // an entry that is no record. The good sixth falls beyond the limit of five icons.
    world.host.answers[HostCommand::GET_APP_STORE_DATA] = reel::Value(reel::ValueList{
        reel::Value::record(
            {{"icon", "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/a"}}),
        reel::Value::record({{"icon", server.url("/broken.png")}}),
        reel::Value::record({{"icon", 42}}), reel::Value::record({{"icon", "../../etc/passwd"}}),
        reel::Value("no record"), reel::Value::record({{"icon", server.url(iconPath(1))}})});
    const double start = world.clock.nowMs();
    auto button = placed();
    advance(1000);
    settleFetches();
    ASSERT_EQ(button->icons().size(), 5u);
    for (const auto& icon : button->icons()) {
        EXPECT_EQ(icon->state(), PictureLoader::State::Failed) << icon->address();
        EXPECT_EQ(icon->numChildren(), 0);
    }
    std::vector<int> order;
    for (int turn = 1; turn <= 6; ++turn) {
        advance(start + turn * 4000.0 + 1000 - world.clock.nowMs());
        order.push_back(shown(*button));
    }
    // A failed icon still holds its index and becomes the current one in its turn, so the order is
    // the same as with loaded pictures and wraps to 0 on the sixth.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 0}));
}

TEST_F(AppStoreButtonTest, ClickSendsTheEventAndOpensTheWall) {
    installHost();
    offerGames(1);
    const double start = world.clock.nowMs();
    auto button = placed();
    advance(1000);
    settleFetches();
    // Waits past the first rotation, since before it no icon is on show for the tap to land on.
    advance(start + 4500 - world.clock.nowMs());
    ASSERT_EQ(shown(*button), 0);
    tap(100, 120);
    const reel::Value click = tracked(AppStoreButton::CLICK_EVENT);
    ASSERT_TRUE(click.isRecord());
    EXPECT_TRUE(click.get("toRigKit").toBool());
    // The filtered names keep the order of the calls, so the last one being the wall means the
    // event was sent before it.
    EXPECT_EQ(namesOf({HostCommand::GOOGLE_ANALYTICS, HostCommand::OPEN_APP_STORE}).back(),
              HostCommand::OPEN_APP_STORE)
        << "the event goes first, then the wall opens";
    EXPECT_EQ(callsOf(HostCommand::OPEN_APP_STORE).size(), 1u);
    EXPECT_FALSE(sound.channels().empty()) << "a press plays the click sound";
}

TEST_F(AppStoreButtonTest, ClickWithoutHostSendsTheEventLaterAndOpensNothing) {
    auto button = placed();
    // Sent straight to the button, because without a host there is no list and so no icon for a
    // pointer to hit.
    button->dispatchEvent(reel::MouseEvent(reel::MouseEvent::CLICK, 100, 120));
    // Without a host to say otherwise the grown-ups' gate stands; a grown-up answers.
    const auto gate = ParentalGate::current();
    ASSERT_NE(gate, nullptr);
    advance(700);
    // The appended k stands for the ok key, so an answer of 4019 is tapped as 4, 0, 1, 9, ok.
    for (char digit : gate->question().answer + "k") {
        const auto key = gate->key(digit == 'k' ? "ok" : std::string(1, digit));
        const reel::Point at = key->localToGlobal({0, 0});
        tap(at.x, at.y);
    }
    ASSERT_EQ(ParentalGate::current(), nullptr);
    // The host arrives only now. Events sent before it were kept and come out in the order they
    // happened.
    installHost();
    EXPECT_EQ(trackedKeys(),
              (std::vector<std::string>{AppStoreButton::INIT_EVENT, ParentalGate::SHOW_EVENT,
                                        ParentalGate::PASS_EVENT, AppStoreButton::CLICK_EVENT}));
    // Opening the wall is not kept for later: a wall popping up long after the tap would surprise
    // the player, while the badge hiding still applies.
    EXPECT_TRUE(callsOf(HostCommand::OPEN_APP_STORE).empty());
    EXPECT_EQ(callsOf(HostCommand::HIDE_APP_STORE_LOGO).size(), 1u) << "the badge hiding waited";
}

TEST_F(AppStoreButtonTest, DebugShowsOnlyTheGreyPlaceholder) {
    // Debug mode must be set before the button is made, as it decides what the initialisation
    // builds.
    measure("Linux phone", true);
    installHost();
    offerGames(3);
    auto button = placed(50);
    EXPECT_TRUE(button->visible());
    ASSERT_EQ(button->numChildren(), 1);
    const auto* square = dynamic_cast<const reel::Shape*>(button->getChildAt(0));
    ASSERT_NE(square, nullptr);
    EXPECT_DOUBLE_EQ(square->alpha(), PromoButtonBase::PLACEHOLDER_ALPHA);
    EXPECT_EQ(square->getBounds(button.get()), (reel::Rectangle{-25, -25, 50, 50}));
    EXPECT_EQ(button->mask(), nullptr);
    // Long enough for several polls and a rotation, so an empty command list shows that none of
    // them was started.
    advance(5000);
    tap(100, 120);
    EXPECT_TRUE(namesOf({HostCommand::GOOGLE_ANALYTICS, HostCommand::HIDE_APP_STORE_LOGO,
                         HostCommand::GET_APP_STORE_DATA, HostCommand::OPEN_APP_STORE})
                    .empty());
    EXPECT_TRUE(button->icons().empty());
}

TEST_F(AppStoreButtonTest, DisposeStopsTimersAndReleasesTheButton) {
    installHost();
    auto button = placed();
    const std::size_t attached = PropertyManager::getProperties(button).size();
    EXPECT_EQ(attached, 2u) << "snapshot exclusion and click sound; no icons, no breath";
    button->dispose();
    EXPECT_FALSE(button->isPolling());
    EXPECT_FALSE(button->isRotating());
    EXPECT_TRUE(PropertyManager::getProperties(button).empty());
    // A weak reference does not keep the button alive. The stage and this test give up theirs
    // next, so anything left holding it would be a timer or a property.
    std::weak_ptr<AppStoreButton> weak = button;
    stage.removeChild(button.get());
    button.reset();
    // Runs past the time of the next poll, giving callbacks still queued the chance to run and let
    // go.
    advance(2000);
    EXPECT_TRUE(weak.expired()) << "nothing holds a disposed button";
}

}  // namespace
}  // namespace kh::test
