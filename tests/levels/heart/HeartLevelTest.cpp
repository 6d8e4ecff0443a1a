// The heart level's frame: entry, opening speech, eyes, shocks, quit and end.
#include "HeartLevelFixture.h"
#include "game/GameEvent.h"
#include "kit/api/GameError.h"
#include "kit/api/HostCommand.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "levels/heart/DianjiBounce.h"
#include "levels/heart/HealedMoment.h"
#include "levels/heart/HeartModule.h"
#include "levels/heart/Musics.h"
#include "levels/heart/PlayerGuide.h"
#include "levels/heart/RecordToolOver.h"
#include "levels/heart/SneezeBreathing.h"
#include "modules/ad/PromoButtonBase.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureItem.h"
#include "modules/cure/CureModule.h"
#include "property/inner/PropertyManager.h"
#include "scenes/SoftTapSound.h"
#include "support/CaseName.h"

#include <gmock/gmock.h>

#include <cmath>

namespace kh::test {
namespace {

using ::testing::ElementsAre;
using Phase = HeartLevel::Phase;
// The praise comes after the healed cat's own moment and the doctor's slide in, in ms.
constexpr double kPraiseWithinMs = HealedMoment::LENGTH_MS + 1000;

class HeartLevelTest : public HeartLevelFixture {
  protected:
    // Use it only after the level has entered the stage: the child is dereferenced without a null
    // check, and nothing is built before then.
    reel::DisplayObject& dialogBox() { return *childOf(*level->doctorMc(), "dialogBox"); }
    // A container counts as taking input only when its children do too, since the level can switch
    // off either flag. Parents are not looked at.
    bool takesPointer(const reel::DisplayObject& object) {
        const auto* container = object.asContainer();
        return object.mouseEnabled() && (!container || container->mouseChildren());
    }
    // Lays the heart stage on the level as the body stage's completion does.
    void completeBodyStage() {
        // The module's own completion event stands in for cleaning all the spots. The phase must
        // change within the dispatch, as no tick runs before the check.
        level->cureModule()->dispatchEvent(CureEvent(CureEvent::MODULE_ALL_DIRTY_CLEANED));
        ASSERT_EQ(level->phase(), Phase::HeartStage);
    }
    // Needs completeBodyStage() first, for without it there is no heart module to dispatch on. The
    // level lets go of the module during this event, so it works once per heart stage.
    void heartOver() { level->heartModule()->dispatchEvent(HeartModule::HEART_OVER); }
};

TEST_F(HeartLevelTest, NothingIsBuiltBeforeTheLevelReachesTheStage) {
    // The fixture has built the level but not added it to the holder, so a second passes with the
    // level off the stage.
    advance(1000);
    EXPECT_EQ(level->numChildren(), 0);
    EXPECT_EQ(level->phase(), Phase::Waiting);
    EXPECT_TRUE(host.trackedKeys("QB207_").empty());
}

TEST_F(HeartLevelTest, EntryTracksStartsTheMusicAndBuildsTheRoomInDisplayOrder) {
    holder->addChild(level);
    EXPECT_THAT(host.trackedKeys("QB207_"), ElementsAre("QB207_heart_1/Init"));
    advance(20);
    EXPECT_TRUE(sound.isPlaying("QB207_heart_1_sound_bg"));

    // Back to front: background, bed, body, tray, home, promotion, record icon, doctor.
    ASSERT_GE(level->numChildren(), 8);
    // Indexes count from 0 at the back, so the background and the bed hold 0 and 1.
    EXPECT_EQ(level->getChildIndex(level->bodyMc().get()), 2);
    EXPECT_EQ(level->getChildIndex(level->toolMc().get()), 3);
    EXPECT_EQ(level->getChildIndex(level->homeBtn().get()), 4);
    EXPECT_EQ(level->getChildIndex(level->appStoreButton().get()), 5);
    EXPECT_EQ(level->getChildIndex(level->recordIcon().get()), 6);
    EXPECT_EQ(level->getChildIndex(level->doctorMc().get()), 7);

    // The body is centred and hands its fitted size to the breathing.
    EXPECT_DOUBLE_EQ(level->bodyMc()->x(), W / 2);
    EXPECT_DOUBLE_EQ(level->bodyMc()->y(), H / 2);
    EXPECT_DOUBLE_EQ(SneezeBreathing::catMcW(), level->bodyMcWidth());
    EXPECT_DOUBLE_EQ(SneezeBreathing::catMcH(), level->bodyMcHeight());
    EXPECT_TRUE(SneezeBreathing::isBreathing());

    // The tray waits hidden below the bottom edge; the plate's rest is noted.
    EXPECT_FALSE(level->toolMc()->visible());
    // The tray is a strip of six screens, 6 * 375 = 2250 wide, of which one screen shows at a time
    // as it shifts left.
    EXPECT_NEAR(level->toolMc()->width(), 6 * W, 1e-6);
    // At rest the tray's y is H, the bottom edge; one tray height further down hides it whole.
    EXPECT_DOUBLE_EQ(level->toolMc()->y(), H + level->toolMcH());
    EXPECT_DOUBLE_EQ(level->toolPlate()->y(), level->toolPlateY());

    // Corner buttons: home on the right, record on the left, promotion under home.
    const double top = LayoutUtils::screenHeightToStageHeight(60 * GameInfo::dpiScaleFactor());
    // The button's x lies 0.6 of its width in from the edge: a button 50 wide stands at 375 - 30 =
    // 345.
    EXPECT_NEAR(level->homeBtn()->x(), W - level->homeBtn()->width() * 0.6, 1e-9);
    EXPECT_NEAR(level->homeBtn()->y(), level->homeBtn()->height() * 0.5 + top, 1e-9);
    EXPECT_NEAR(level->recordIcon()->x(), level->recordIcon()->width() * 0.6, 1e-9);
    EXPECT_DOUBLE_EQ(level->appStoreButton()->x(), level->homeBtn()->x());
    EXPECT_GT(level->appStoreButton()->y(), level->homeBtn()->y() + level->homeBtn()->height());
}

TEST_F(HeartLevelTest, EntryLeavesTheShellsLayoutSettingsAlone) {
    GameInfo::reset();
    GameInfo::DeviceFacts facts;
    facts.fullScreenWidth = 1536;
    facts.fullScreenHeight = 2048;
    facts.dpi = 264;
    // The size and the debug flag differ from what the other cases set up (375 by 512, no debug),
    // so a level that wrote its own values on entry would show here.
    GameInfo::init(&stage, 320, 480, true, facts);
    holder->addChild(level);
    EXPECT_DOUBLE_EQ(GameInfo::stageOriginalWidth(), 320);
    EXPECT_DOUBLE_EQ(GameInfo::stageOriginalHeight(), 480);
    EXPECT_TRUE(GameInfo::debug());
}

// The cross-promotion button is sized for the device.
struct DeviceCase {
    const char* label;
    double width, height, dpi;
    // The icon size the level must ask for on this device.
    int iconSize;
};

class HeartLevelDevices : public HeartLevelTest,
                          public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(HeartLevelDevices, ThePromotionIconFitsTheDevice) {
    const DeviceCase& c = GetParam();
    GameInfo::reset();
    GameInfo::DeviceFacts facts;
    facts.osDescription = "Linux";
    facts.fullScreenWidth = c.width;
    facts.fullScreenHeight = c.height;
    facts.dpi = c.dpi;
    // The device facts must be in place before the level is added, because the button is built on
    // entry.
    GameInfo::init(&stage, 375, 512, false, facts);
    holder->addChild(level);
    const auto* promo = dynamic_cast<const PromoButtonBase*>(level->appStoreButton().get());
    ASSERT_NE(promo, nullptr);
    EXPECT_EQ(promo->iconSize(), c.iconSize);
}

// The two differ widely in physical size: the phone's diagonal is about 1269 pixels at 320 dpi,
// near 4 inches, the pad's 2560 at 132 dpi, near 19.
INSTANTIATE_TEST_SUITE_P(Devices, HeartLevelDevices,
                         ::testing::Values(DeviceCase{"Phone", 750, 1024, 320, 45},
                                           DeviceCase{"Pad", 1536, 2048, 132, 80}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(HeartLevelTest, TheDoctorSlidesInWithTheOpeningSpeech) {
    holder->addChild(level);
    const auto& doctor = level->doctorMc();
    EXPECT_DOUBLE_EQ(doctor->x(), -doctor->width());
    EXPECT_DOUBLE_EQ(doctor->y(), H);
    EXPECT_FALSE(dialogBox().visible());

    advance(300);  // the pause before the slide
    EXPECT_DOUBLE_EQ(doctor->x(), -doctor->width());
    // This stops at 790 ms, with the doctor still moving; the next 20 ms reach 810. The slide must
    // therefore end near 800 ms, and the bubble may show only once it has ended.
    advance(490);
    EXPECT_LT(doctor->x(), 0);
    EXPECT_FALSE(dialogBox().visible());
    advance(20);
    EXPECT_DOUBLE_EQ(doctor->x(), 0);
    EXPECT_TRUE(dialogBox().visible());
    // Before the OK click the corner buttons work.
    EXPECT_TRUE(takesPointer(*level->homeBtn()));
    EXPECT_TRUE(takesPointer(*level->recordIcon()));
}

TEST_F(HeartLevelTest, OkSendsTheDoctorAwayAndBringsTheTrayWithTheGuideHand) {
    holder->addChild(level);
    // The doctor arrives at about 800 ms, so by now the OK button can be pressed.
    advance(900);
    tapOn(*level->okBtn());
    tapOn(*level->okBtn());  // a second click changes nothing
    EXPECT_EQ(plays("QB207_heart_1_sound_readygo"), 1);
    EXPECT_FALSE(takesPointer(*level->homeBtn()));
    EXPECT_FALSE(takesPointer(*level->recordIcon()));

    // Out over 0.5 s after 0.4 s; then the tray shows, taking no input yet.
    advance(950);
    EXPECT_DOUBLE_EQ(level->doctorMc()->x(), -level->doctorMc()->width());
    EXPECT_FALSE(dialogBox().visible());
    EXPECT_TRUE(level->toolMc()->visible());
    // The tray can be seen but not used while it waits and rises, so no tool can be grabbed from a
    // moving tray.
    EXPECT_FALSE(takesPointer(*level->toolMc()));
    EXPECT_EQ(level->phase(), Phase::Intro);

    // Up to the bottom edge over 0.5 s after 0.8 s.
    advance(1200);
    EXPECT_EQ(level->phase(), Phase::Intro);
    advance(100);
    EXPECT_DOUBLE_EQ(level->toolMc()->y(), H);
    EXPECT_EQ(level->phase(), Phase::BodyStage);
    EXPECT_TRUE(takesPointer(*level->toolMc()));
    EXPECT_TRUE(takesPointer(*level->homeBtn()));
    EXPECT_TRUE(takesPointer(*level->recordIcon()));

    // The hand runs from the first tool to its spot.
    ASSERT_TRUE(PlayerGuide::isGuiding());
    const reel::Point from = onStage(*level->tool1Mc());
    const reel::Point to = onStage(*level->dirty1Mc());
    // The body breathes on, so its spot has moved a little since.
    EXPECT_NEAR(PlayerGuide::pointA().x, from.x, 1e-6);
    EXPECT_NEAR(PlayerGuide::pointA().y, from.y, 1e-6);
    EXPECT_NEAR(PlayerGuide::pointB().x, to.x, 1);
    EXPECT_NEAR(PlayerGuide::pointB().y, to.y, 1);
    // The hand belongs to the level itself, not to the tray or the body.
    EXPECT_EQ(PlayerGuide::instance()->parent(), level.get());
}

// Pointer offsets from the point (ay, ax) of the right eye area's space, and where the
// pupils then sit.
struct EyeCase {
    const char* label;
    double dx, dy;
    double eyeX, eyeY;
};

class HeartLevelEyes : public HeartLevelTest, public ::testing::WithParamInterface<EyeCase> {};

TEST_P(HeartLevelEyes, BothPupilsLookTheSameWayOnACircleOfEight) {
    holder->addChild(level);
    const auto& area = level->eyearea_right();
    const EyeCase& c = GetParam();
    const reel::Point p = area->localToGlobal({area->y() + c.dx, area->x() + c.dy});
    // No tick follows the move, so the pupils must turn within the pointer event itself.
    stage.pointerMove(p.x, p.y);
    for (const auto& eye : {level->eye_right(), level->eye_left()}) {
        EXPECT_NEAR(eye->x(), c.eyeX, 1e-9);
        EXPECT_NEAR(eye->y(), c.eyeY, 1e-9);
        // The distance is the same however far away the pointer is; only the direction moves the
        // pupils.
        EXPECT_NEAR(std::hypot(eye->x(), eye->y()), 8, 1e-9);
    }
}

// Equal offsets of 30 and 30 point along the diagonal, so the radius of 8 splits into two equal
// parts of about 5.66, whose squares add up to 64.
const double kDiag = 8 / std::sqrt(2.0);
// An offset of zero has no direction of its own; the pupils are then expected to look straight up,
// as they do for a pointer above.
INSTANTIATE_TEST_SUITE_P(
    Pointer, HeartLevelEyes,
    ::testing::Values(EyeCase{"AtTheAreaPoint", 0, 0, 0, -8}, EyeCase{"Above", 0, -50, 0, -8},
                      EyeCase{"Below", 0, 50, 0, 8}, EyeCase{"Left", -50, 0, -8, 0},
                      EyeCase{"Right", 50, 0, 8, 0}, EyeCase{"BelowRight", 30, 30, kDiag, kDiag}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(HeartLevelTest, TheBodysPacemakerShocksThreeTimesAndTheBreathingComesBack) {
    holder->addChild(level);
    // Nothing is dispatched here: the shocks come from the pacemaker clip as it plays.
    ASSERT_TRUE(advanceUntil([&] { return level->dianjiInt() == 1; }, 2000));
    EXPECT_FALSE(SneezeBreathing::isBreathing());
    ASSERT_TRUE(advanceUntil([&] { return level->dianjiInt() == 3; }, 2000));
    // The count reaches 3 when the third bounce begins, and breathing returns when it ends about
    // 200 ms later, hence the limit of 300.
    EXPECT_TRUE(advanceUntil([&] { return SneezeBreathing::isBreathing(); }, 300));
    // Five more seconds show that the clip sends no fourth shock.
    advance(5000);
    EXPECT_EQ(level->dianjiInt(), 3);
    EXPECT_TRUE(SneezeBreathing::isBreathing());
}

TEST_F(HeartLevelTest, TheFirstShockStopsTheBreathingAndTheThirdBounceRestartsIt) {
    holder->addChild(level);
    // Shocks come from the test alone.
    clipOf(*level->bodyMc(), "pacemaker")->stop();
    const auto cat = childOf(*level->bodyMc(), "cat")->shared();
    // Read before any tick, so neither breathing nor a bounce has touched the width yet.
    const double restWidth = cat->width();
    ASSERT_TRUE(SneezeBreathing::isBreathing());

    stage.dispatchEvent(DianjiBounce::DIANJI);
    EXPECT_EQ(level->dianjiInt(), 1);
    EXPECT_FALSE(SneezeBreathing::isBreathing());
    // A bounce takes 100 ms to grow to 1.1 times the width and 100 ms to come back, so the two
    // steps land on its peak and its end.
    advance(100);
    EXPECT_NEAR(cat->width(), restWidth * 1.1, 1e-6);
    advance(100);
    EXPECT_NEAR(cat->width(), restWidth, 1e-6);

    stage.dispatchEvent(DianjiBounce::DIANJI);
    // The second bounce is over after 200 ms, yet breathing stays off: it waits for the third.
    advance(250);
    EXPECT_FALSE(SneezeBreathing::isBreathing());
    stage.dispatchEvent(DianjiBounce::DIANJI);
    advance(100);
    EXPECT_FALSE(SneezeBreathing::isBreathing());  // not before the way back ends
    // 100 + 120 = 220 ms since the third shock, just past the end of its bounce.
    advance(120);
    EXPECT_TRUE(SneezeBreathing::isBreathing());

    stage.dispatchEvent(DianjiBounce::DIANJI);  // only bounces
    EXPECT_EQ(level->dianjiInt(), 4);
    advance(100);
    EXPECT_NEAR(cat->width(), restWidth * 1.1, 1e-6);
    EXPECT_TRUE(SneezeBreathing::isBreathing());
}

TEST_F(HeartLevelTest, HomeQuitsAfterTheAdvertWithAnAnalyticsKeyAndABubblingEvent) {
    enterAndPassIntro();
    // The list is filled by hand, so finding it empty after the tap shows that quitting clears it.
    RecordToolOver::toolOverArr() = {"tool1"};
    // The pacemaker has already shocked the body during the intro, so later checks compare with
    // this count and not with zero.
    const int shocks = level->dianjiInt();
    // Drops the calls made on entry, so the key and advert checks below see the quit alone.
    host.calls.clear();

    tapOn(*level->homeBtn());
    EXPECT_FALSE(PlayerGuide::isGuiding());
    EXPECT_TRUE(RecordToolOver::toolOverArr().empty());
    EXPECT_EQ(host.count(HostCommand::SHOW_SCENE_CHANGE_AD), 1);
    advance(400);
    tapOn(*level->homeBtn());  // within the 700 ms: nothing more
    // 400 + 280 = 680 ms after the first tap nothing has been sent; 30 ms later, at 710, the 700
    // ms delay is over. Had the second tap restarted the delay, the event would come near 1100.
    advance(280);
    EXPECT_TRUE(heard.empty());
    advance(30);
    EXPECT_THAT(heard, ElementsAre(GameEvent::LEVEL_QUIT));
    EXPECT_EQ(host.count(HostCommand::SHOW_SCENE_CHANGE_AD), 1);
    EXPECT_THAT(host.trackedKeys("QB207_"), ElementsAre("QB207_heart_1/LEVEL_QUIT"));

    // The quit ended the level's listening: a shock no longer reaches it.
    stage.dispatchEvent(DianjiBounce::DIANJI);
    EXPECT_EQ(level->dianjiInt(), shocks);
    advance(2000);
    EXPECT_EQ(heard.size(), 1U);
}

TEST_F(HeartLevelTest, AQuitLevelShowsNoGuideHandOverWhatFollowsIt) {
    holder->addChild(level);
    advance(900);
    tapOn(*level->homeBtn());
    tapOn(*level->okBtn());  // the speech may still end, but the stage never starts
    // Long enough for both the 700 ms quit delay and the whole way from OK to the body stage,
    // about 1300 ms after the doctor has left.
    advance(3000);
    EXPECT_THAT(heard, ElementsAre(GameEvent::LEVEL_QUIT));
    EXPECT_FALSE(PlayerGuide::isGuiding());
    EXPECT_NE(level->phase(), Phase::BodyStage);
}

TEST_F(HeartLevelTest, ALevelDroppedBeforeItsQuitDelayEndsSendsNothing) {
    enterAndPassIntro();
    tapOn(*level->homeBtn());
    holder->removeChild(level.get());
    // The fixture's reference goes while the quit delay is still running. The pending call must
    // then neither reach the level nor send its event or key.
    level.reset();
    advance(1000);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(host.trackedCount("QB207_heart_1/LEVEL_QUIT"), 0);
}

TEST_F(HeartLevelTest, TheRecordIconStopsTheGuideAndOpensTheRecordPanel) {
    enterAndPassIntro();
    // Checked first, so that the guide's absence after the tap is the tap's doing.
    ASSERT_TRUE(PlayerGuide::isGuiding());
    tapOn(*level->recordIcon());
    EXPECT_FALSE(PlayerGuide::isGuiding());
    EXPECT_NE(PropertyManager::getProperty(RecordToolOver::POPUP_KEY), nullptr);
}

TEST_F(HeartLevelTest, TheRecordIconAnswersItsPressInTheSameFrameAndWhenRestingASoftSound) {
    // The shell answers taps on what does not react; here the stage stands alone.
    SoftTapSound::install(stage);
    holder->addChild(level);
    advance(900);
    // Counts the soft answers by their volume, the one mark that tells them from other sounds in
    // the play log.
    const auto soft = [this] {
        std::size_t n = 0;
        for (const auto& record : sound.playLog())
            n += std::abs(record.volume - SoftTapSound::VOLUME) < 1e-9;
        return n;
    };
    const reel::Point at = middleOf(*level->recordIcon());
    // The size and the log length are taken before the press, as the press is judged by how they
    // change in a single tick.
    const double width = level->recordIcon()->width();
    const std::size_t played = sound.playLog().size();
    stage.pointerDown(at.x, at.y);
    advance(kTickMs);
    EXPECT_GT(sound.playLog().size(), played) << "the press made no sound";
    EXPECT_LT(level->recordIcon()->width(), width) << "the press made no motion in its frame";
    EXPECT_EQ(soft(), 0u) << "a button got the soft answer";
    stage.pointerUp(at.x, at.y);
    advance(500);
    // The release opened the record popup. It is closed again so that the last check on this
    // property can tell whether the second tap opened it.
    PropertyManager::removeProperty(RecordToolOver::POPUP_KEY);
    advance(500);

    // While the doctor leaves, the corner buttons rest: a tap on them is a soft sound.
    tapOn(*level->okBtn());
    ASSERT_FALSE(takesPointer(*level->recordIcon()));
    tapOn(*level->recordIcon());
    // Exactly one: the tap on the resting icon counts, the tap on the OK button before it does
    // not.
    EXPECT_EQ(soft(), 1u);
    EXPECT_EQ(PropertyManager::getProperty(RecordToolOver::POPUP_KEY), nullptr);
    // Undoes the installation above, which belongs to this case and not to the fixture.
    SoftTapSound::uninstall(&stage);
}

TEST_F(HeartLevelTest, TheBodyStagesCompletionLaysTheHeartStageOnTop) {
    enterAndPassIntro();
    completeBodyStage();
    ASSERT_NE(level->heartModule(), nullptr);
    EXPECT_EQ(level->getChildIndex(level->heartModule().get()), level->numChildren() - 1);
    EXPECT_EQ(level->heartModule()->levelID(), "QB207_heart_1");

    // It stands hidden a moment, its art drawn ahead, then shows.
    const std::shared_ptr<HeartModule> heart = level->heartModule();
    EXPECT_TRUE(heart->drawAhead());
    EXPECT_FALSE(heart->visible());
    // Two ticks before the delay ends the stage is still hidden; three more ticks reach one tick
    // past it. Both sides of the moment are checked without relying on the exact tick.
    advance(HeartLevel::HEART_REVEAL_DELAY_MS - 2 * kTickMs);
    EXPECT_FALSE(heart->visible());
    advance(3 * kTickMs);
    EXPECT_TRUE(heart->visible());
}

TEST_F(HeartLevelTest, HeartOverBringsThePraiseAndOkEndsTheLevelOnce) {
    enterAndPassIntro();
    completeBodyStage();
    RecordToolOver::toolOverArr() = {"tool1", "tool2"};
    // A weak pointer does not keep the heart stage alive, so the check below can accept either a
    // destroyed stage or one that has only been taken off its parent.
    const std::weak_ptr<HeartModule> heartStage = level->heartModule();
    host.calls.clear();

    heartOver();
    EXPECT_EQ(level->phase(), Phase::ClosingSpeech);
    EXPECT_EQ(level->heartModule(), nullptr);
    EXPECT_TRUE(heartStage.expired() || heartStage.lock()->parent() == nullptr);
    for (const char* key : {"dirty4_1", "dirty5_1"})
        EXPECT_FALSE(level->cureModule()->getCureItemByName(key)->ui()->visible()) << key;
    const auto* cat = childOf(*level->bodyMc(), "cat");
    // The cat's body clip must already show its second frame, before any tick has passed since the
    // heart stage ended.
    EXPECT_EQ(clipOf(*cat, "body")->currentFrame(), 2);

    ASSERT_TRUE(advanceUntil([&] { return dialogBox().visible(); }, kPraiseWithinMs));
    EXPECT_DOUBLE_EQ(level->doctorMc()->x(), 0);
    // The closing speech uses the same bubble as the opening one; the frame of this clip tells the
    // two apart.
    EXPECT_EQ(clipOf(dialogBox(), "juMc")->currentFrame(), HeartLevel::PRAISE_FRAME);
    // The corner buttons keep working during the closing speech.
    EXPECT_TRUE(takesPointer(*level->homeBtn()));

    tapOn(*level->okBtn());
    tapOn(*level->okBtn());
    EXPECT_EQ(plays("QB207_heart_1_sound_panel"), 1);
    // After 880 ms nothing has been sent, after 920 the event is there, so the end comes about 900
    // ms after the first OK.
    advance(880);
    EXPECT_TRUE(heard.empty());
    advance(40);
    EXPECT_THAT(heard, ElementsAre(GameEvent::LEVEL_PRE_COMPLETE));
    EXPECT_THAT(host.trackedKeys("QB207_"), ElementsAre("QB207_heart_1/LEVEL_PRE_COMPLETE"));
    EXPECT_TRUE(RecordToolOver::toolOverArr().empty());
    EXPECT_EQ(level->phase(), Phase::Ended);
    advance(3000);
    EXPECT_EQ(heard.size(), 1U);
}

TEST_F(HeartLevelTest, QuitDuringTheClosingSpeechSendsNoPreComplete) {
    enterAndPassIntro();
    completeBodyStage();
    heartOver();
    ASSERT_TRUE(advanceUntil([&] { return dialogBox().visible(); }, kPraiseWithinMs));
    // Both endings are now pending: the quit after 700 ms, the completion after about 900. The
    // quit must cancel the completion, or two events would be heard.
    tapOn(*level->okBtn());
    tapOn(*level->homeBtn());
    advance(2000);
    EXPECT_THAT(heard, ElementsAre(GameEvent::LEVEL_QUIT));
}

// Every level runs the same program under its own id and art.
class HeartLevelIds : public HeartLevelTest, public ::testing::WithParamInterface<int> {
  protected:
    // Replaces the base set-up, which would load level 1, so that one level is built, with the id
    // and art of the parameter.
    void SetUp() override { setUpLevel(GetParam()); }
};

TEST_P(HeartLevelIds, EachLevelTracksAndSoundsUnderItsOwnId) {
    const std::string id = "QB207_heart_" + std::to_string(GetParam());
    enterAndPassIntro();
    EXPECT_EQ(plays(id + "_sound_readygo"), 1);
    completeBodyStage();
    heartOver();
    ASSERT_TRUE(advanceUntil([&] { return dialogBox().visible(); }, kPraiseWithinMs));
    tapOn(*level->okBtn());
    ASSERT_TRUE(advanceUntil([&] { return !heard.empty(); }, 2000));
    EXPECT_EQ(plays(id + "_sound_panel"), 1);
    // The host's calls are not cleared in this case, so the list holds the key from entry and then
    // the one from the end.
    EXPECT_THAT(host.trackedKeys("QB207_"), ElementsAre(id + "/Init", id + "/LEVEL_PRE_COMPLETE"));
}

INSTANTIATE_TEST_SUITE_P(Levels, HeartLevelIds, ::testing::Values(1, 2, 3, 4),
                         [](const auto& c) { return "level" + std::to_string(c.param); });

TEST(HeartMusics, TheOneSoundSetIsReachedThroughItsInstance) {
    try {
        // Built directly, before this case has called instance(), and still expected to throw.
        Musics second;
        FAIL() << "a second sound set was built";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "Please use the static instance property.");
    }
    EXPECT_EQ(&Musics::instance(), &Musics::instance());
    // This case has no fixture to tear down, so it resets the sound set it has just created.
    Musics::reset();
}

TEST(HeartMusics, EffectIdsAreTheLevelIdAndTheSymbolSuffix) {
    EXPECT_EQ(Musics::effectId("QB207_heart_3", Musics::Effect::READYGO),
              "QB207_heart_3_sound_readygo");
    // The suffixes follow no common pattern: this one ends in _fx after the sound part, while DOWN
    // has no sound part at all. The id must therefore come from this function and not be pieced
    // together elsewhere.
    EXPECT_EQ(Musics::effectId("QB207_heart_3", Musics::Effect::YES), "QB207_heart_3_sound_YES_fx");
    EXPECT_EQ(Musics::effectId("QB207_heart_3", Musics::Effect::DOWN),
              "QB207_heart_3_downbookl_fx");
}

TEST_F(HeartLevelTest, EveryEffectOfTheLevelHasItsSoundAndANewLevelReplacesThem) {
    Musics& musics = Musics::instance();
    // The level itself never enters the stage here; the sound set needs just the id and the loaded
    // art.
    musics.initMusics("QB207_heart_1");
    for (Musics::Effect effect : Musics::ALL_EFFECTS) EXPECT_TRUE(musics.hasSound(effect));
    musics.playEffect(Musics::Effect::DOWN);
    EXPECT_EQ(plays("QB207_heart_1_downbookl_fx"), 1);

    // A level whose art is not loaded is silent, rather than playing level 1's sounds.
    musics.initMusics("QB207_heart_9");
    EXPECT_FALSE(musics.hasSound(Musics::Effect::DOWN));
    EXPECT_EQ(musics.playEffect(Musics::Effect::DOWN), nullptr);
    // The count is still the one from before the switch, so the refused effect did not fall back
    // on the earlier level's sound.
    EXPECT_EQ(plays("QB207_heart_1_downbookl_fx"), 1);
}

}  // namespace
}  // namespace kh::test
