// The heart stage's home button against the stage's own end: a quit taken shortly
// before "heartOver" must still end the level.
#include "HeartLevelFixture.h"
#include "levels/heart/HeartModule.h"
#include "levels/heart/RecordToolOver.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureModule.h"

#include <gmock/gmock.h>

#include <ostream>

namespace kh::test {
namespace {

using ::testing::ElementsAre;
using Phase = HeartLevel::Phase;

struct QuitRace {
    const char* name;
    // From the click on the heart stage's home button to its "heartOver", in ms.
    double heartOverAfterMs;
};
void PrintTo(const QuitRace& c, std::ostream* os) {
    *os << c.name;
}

class HeartStageQuitTest : public HeartLevelFixture,
                           public ::testing::WithParamInterface<QuitRace> {
  protected:
    void SetUp() override {
        HeartLevelFixture::SetUp();
        if (IsSkipped()) return;
        enterAndPassIntro();
        level->cureModule()->dispatchEvent(CureEvent(CureEvent::MODULE_ALL_DIRTY_CLEANED));
        ASSERT_EQ(level->phase(), Phase::HeartStage);
        // Past the heart stage's own tray entry.
        advance(2000);
        RecordToolOver::toolOverArr() = {"tool7", "tool8"};
        host.calls.clear();
    }
    reel::DisplayObject& dialogBox() { return *childOf(*level->doctorMc(), "dialogBox"); }
};

TEST_P(HeartStageQuitTest, AQuitTakenBeforeHeartOverEndsTheLevel) {
    const std::shared_ptr<HeartModule> heartStage = level->heartModule();
    ASSERT_NE(heartStage, nullptr);
    tapOn(*heartStage->homeBtn());
    EXPECT_EQ(host.count(HostCommand::SHOW_SCENE_CHANGE_AD), 1);
    EXPECT_TRUE(RecordToolOver::toolOverArr().empty());

    // The stage's end arrives while the quit waits, as its 1200 ms wait after a won
    // spraying game would.
    advance(GetParam().heartOverAfterMs);
    heartStage->dispatchEvent(HeartModule::HEART_OVER);
    const double waited = GetParam().heartOverAfterMs;
    if (waited < HeartModule::QUIT_DELAY_MS - kTickMs) {
        advance(HeartModule::QUIT_DELAY_MS - kTickMs - waited);
        EXPECT_TRUE(heard.empty()) << "the quit waits its 700 ms";
    }
    advance(2 * kTickMs);
    EXPECT_THAT(heard, ElementsAre(GameEvent::LEVEL_QUIT));
    EXPECT_THAT(host.trackedKeys("QB207_"), ElementsAre("QB207_heart_1/LEVEL_QUIT"));

    // The quit wins: no closing speech, no pre-complete, nothing more sent.
    advance(3000);
    EXPECT_FALSE(dialogBox().visible());
    EXPECT_NE(level->phase(), Phase::ClosingSpeech);
    tapOn(*level->okBtn());
    advance(3000);
    EXPECT_THAT(heard, ElementsAre(GameEvent::LEVEL_QUIT));
    EXPECT_EQ(host.count(HostCommand::SHOW_SCENE_CHANGE_AD), 1);
    EXPECT_EQ(host.trackedCount("QB207_heart_1/LEVEL_PRE_COMPLETE"), 0);
}

INSTANTIATE_TEST_SUITE_P(Races, HeartStageQuitTest,
                         ::testing::Values(QuitRace{"SameTick", 0}, QuitRace{"Midway", 300},
                                           QuitRace{"JustBeforeTheQuit", 680}),
                         [](const auto& p) { return std::string(p.param.name); });

// Without any race the stage's quit still travels through the level.
class HeartStageQuitAloneTest : public HeartStageQuitTest {};

TEST_F(HeartStageQuitAloneTest, ASecondClickWithinTheWaitSendsNothingMore) {
    tapOn(*level->heartModule()->homeBtn());
    advance(300);
    tapOn(*level->heartModule()->homeBtn());
    advance(1000);
    EXPECT_THAT(heard, ElementsAre(GameEvent::LEVEL_QUIT));
    EXPECT_EQ(host.count(HostCommand::SHOW_SCENE_CHANGE_AD), 1);
    EXPECT_THAT(host.trackedKeys("QB207_"), ElementsAre("QB207_heart_1/LEVEL_QUIT"));
}

}  // namespace
}  // namespace kh::test
