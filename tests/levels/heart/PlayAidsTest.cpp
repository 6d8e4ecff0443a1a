// What the level does for a child who cannot read, played through pointer input on level
// 1's art: the doctor babbles her speech while her bubble is open, in the game's language;
// a child idle in a stage gets the hand, then the hand with a sound, then her voice, and
// a touch ends it; with the aids off (the classic game) none of this happens.
#include "PlayAidsFixture.h"
#include "game/PlayAids.h"
#include "levels/heart/DoctorVoice.h"
#include "levels/heart/HealedMoment.h"
#include "levels/heart/HeartModule.h"
#include "levels/heart/IdleHints.h"
#include "levels/heart/PlayerGuide.h"
#include "levels/heart/RecordToolOver.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureModule.h"
#include "modules/cure/ToolItem.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/DisplayEvents.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kh::test {
namespace {

using Phase = HeartLevel::Phase;
using Step = IdleHints::Step;

// --- The doctor's voice ---------------------------------------------------------------

// Each level's doctor says that patient's lines, in the game's language: her voice is the
// level library's, not the shared interface sounds' of the same name loaded before it.
struct DoctorVoiceCase {
    int level;
    const char* language;
};

void PrintTo(const DoctorVoiceCase& c, std::ostream* os) {
    *os << "level " << c.level << " in " << c.language;
}

class DoctorVoiceTest : public PlayAidsFixture,
                        public ::testing::WithParamInterface<DoctorVoiceCase> {
  protected:
    void SetUp() override {
        art.setLanguage(GetParam().language);
        HeartLevelFixture::setUpLevel(GetParam().level);
    }
    // The level's voice file of `speech` in this case's language.
    std::shared_ptr<const reel::Sound> voiceFile(const std::string& speech) const {
        return reel::Sound::fromFile((sourceDir() / "art/levels/sounds" /
                                      ("voice_" + speech + "_" + std::to_string(GetParam().level) +
                                       "_" + GetParam().language + ".ogg"))
                                         .string());
    }
};

TEST_P(DoctorVoiceTest, SheSpeaksTheOpeningSpeechWhileTheBubbleIsOpen) {
    holder->addChild(level);
    // Sliding in with the bubble still closed: silent.
    advance(300);
    EXPECT_EQ(playing("DoctorVoice_intro"), nullptr);
    ASSERT_TRUE(advanceUntil([&] { return dialogBox().visible(); }));
    const auto voice = playing("DoctorVoice_intro");
    ASSERT_NE(voice, nullptr);
    // Her babble in the game's language, as long as its speech.
    EXPECT_EQ(voice->sound()->frames(), voiceFile("intro")->frames());

    // Her mouth talks along.
    reel::MovieClip& mouth =
        *clipOf(*childOf(*childOf(*level->doctorMc(), "figure"), "head"), "mouth");
    advance(100);
    EXPECT_TRUE(mouth.isPlaying());
    EXPECT_GE(mouth.currentFrame(), DoctorVoice::MOUTH_TALK_FRAME);

    tapOn(*level->okBtn());
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_FALSE(level->doctorVoice().isSpeaking());
    EXPECT_EQ(mouth.currentFrame(), DoctorVoice::MOUTH_REST_FRAME);
    EXPECT_FALSE(mouth.isPlaying());
}

TEST_P(DoctorVoiceTest, WhenHerBabbleEndsHerMouthRestsWithTheBubbleStillOpen) {
    openBubble();
    reel::MovieClip& mouth =
        *clipOf(*childOf(*childOf(*level->doctorMc(), "figure"), "head"), "mouth");
    ASSERT_TRUE(level->doctorVoice().isSpeaking());
    advance(voiceFile("intro")->lengthMs() + 100);
    EXPECT_FALSE(level->doctorVoice().isSpeaking());
    EXPECT_EQ(mouth.currentFrame(), DoctorVoice::MOUTH_REST_FRAME);
    EXPECT_TRUE(dialogBox().visible());
}

TEST_P(DoctorVoiceTest, SheSpeaksThePraiseAndAQuitSilencesHer) {
    enterAndPassIntro();
    level->cureModule()->dispatchEvent(CureEvent(CureEvent::MODULE_ALL_DIRTY_CLEANED));
    level->heartModule()->dispatchEvent(HeartModule::HEART_OVER);
    ASSERT_TRUE(
        advanceUntil([&] { return dialogBox().visible(); }, HealedMoment::LENGTH_MS + 2000));
    const auto voice = playing("DoctorVoice_praise");
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->sound()->frames(), voiceFile("praise")->frames());
    EXPECT_EQ(level->doctorVoice().speech(), "praise");

    tapOn(*level->homeBtn());
    EXPECT_FALSE(voice->isPlaying());
}

TEST_P(DoctorVoiceTest, ALevelTakenOffTheStageStopsHerVoice) {
    openBubble();
    const auto voice = playing("DoctorVoice_intro");
    ASSERT_NE(voice, nullptr);
    holder->removeChild(level.get());
    EXPECT_FALSE(voice->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(LevelsAndLanguages, DoctorVoiceTest,
                         ::testing::Values(DoctorVoiceCase{1, "en"}, DoctorVoiceCase{1, "zh"},
                                           DoctorVoiceCase{3, "en"}, DoctorVoiceCase{4, "zh"}),
                         [](const ::testing::TestParamInfo<DoctorVoiceCase>& p) {
                             return "Level" + std::to_string(p.param.level) + "_" +
                                    p.param.language;
                         });

TEST_F(PlayAidsFixture, TheClassicDoctorIsSilent) {
    PlayAids::set(PlayAidSettings::classic());
    openBubble();
    advance(2000);
    EXPECT_EQ(plays("DoctorVoice_intro"), 0);
    EXPECT_FALSE(level->doctorVoice().isSpeaking());
}

// --- Idle hints ---------------------------------------------------------------------

TEST_F(PlayAidsFixture, HintsGrowWhileTheChildIsIdleAndATouchEndsThem) {
    enterBodyStageAndSettle();
    const reel::Point tool = onStage(*level->tool1Mc());
    const reel::Point spot = onStage(*level->dirty1Mc());

    advance(IdleHints::STEP_MS - 1400);
    EXPECT_FALSE(PlayerGuide::isGuiding());
    advance(200);
    // First the guide hand, from the first tool to its spot.
    EXPECT_EQ(level->idleHints().step(), Step::Hand);
    ASSERT_TRUE(PlayerGuide::isGuiding());
    // The patient breathes: the spot moves a little under the hand.
    EXPECT_NEAR(PlayerGuide::pointA().x, tool.x, 0.5);
    EXPECT_NEAR(PlayerGuide::pointA().y, tool.y, 0.5);
    EXPECT_NEAR(PlayerGuide::pointB().x, spot.x, 3);
    EXPECT_NEAR(PlayerGuide::pointB().y, spot.y, 3);
    EXPECT_EQ(plays("EffectSound2_C"), 0);

    // Then the hand again, with a sound.
    advance(IdleHints::STEP_MS);
    EXPECT_EQ(level->idleHints().step(), Step::HandWithSound);
    EXPECT_TRUE(PlayerGuide::isGuiding());
    EXPECT_EQ(plays("EffectSound2_C"), 1);
    EXPECT_EQ(plays("DoctorVoice_hint"), 0);

    // Then the doctor's voice; and nothing more while the child stays away.
    advance(IdleHints::STEP_MS);
    EXPECT_EQ(level->idleHints().step(), Step::Voice);
    const auto voice = playing("DoctorVoice_hint");
    ASSERT_NE(voice, nullptr);
    advance(3 * IdleHints::STEP_MS);
    EXPECT_EQ(plays("DoctorVoice_hint"), 1);
    EXPECT_EQ(plays("EffectSound2_C"), 1);

    // A touch: the voice stops at once, the hand leaves as it does after any press, and
    // the wait starts over.
    tap({20, 250});
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_EQ(level->idleHints().step(), Step::None);
    advance(PlayerGuide::END_DELAY_MS + 100);
    EXPECT_FALSE(PlayerGuide::isGuiding());
    advance(IdleHints::STEP_MS - PlayerGuide::END_DELAY_MS - 200);
    EXPECT_EQ(level->idleHints().step(), Step::None);
    advance(200);
    EXPECT_EQ(level->idleHints().step(), Step::Hand);
}

TEST_F(PlayAidsFixture, TouchesKeepPushingTheHintsBack) {
    enterBodyStageAndSettle();
    for (int i = 0; i < 4; ++i) {
        advance(IdleHints::STEP_MS - 1000);
        tap({20, 250});
    }
    EXPECT_EQ(level->idleHints().step(), Step::None);
    EXPECT_EQ(plays("EffectSound2_C"), 0);
}

// A control that keeps its press to itself (stops it bubbling) still counts as a touch.
TEST_F(PlayAidsFixture, ATouchThatStopsBubblingStillPushesTheHintsBack) {
    enterBodyStageAndSettle();
    auto patch = std::make_shared<reel::Sprite>();
    const reel::Point at = level->globalToLocal({20, 250});
    patch->graphics().beginFill(0xffffff);
    patch->graphics().drawRect(at.x - 10, at.y - 10, 20, 20);
    patch->graphics().endFill();
    level->addChild(patch);
    for (const char* type : {reel::MouseEvent::MOUSE_DOWN, reel::MouseEvent::MOUSE_UP})
        patch->addEventListener(type, [](reel::Event& e) { e.stopPropagation(); });
    advance(IdleHints::STEP_MS - 1000);
    tap({20, 250});
    advance(1200);
    EXPECT_EQ(level->idleHints().step(), Step::None);
}

TEST_F(PlayAidsFixture, NoHintWhileTheChildHoldsATool) {
    enterBodyStageAndSettle();
    const reel::Point grip = middleOf(*level->tool1Mc());
    stage.pointerDown(grip.x, grip.y);
    stage.pointerMove(grip.x + 5, grip.y - 40);
    advance(3 * IdleHints::STEP_MS);
    EXPECT_TRUE(level->isDraggingTool1());
    EXPECT_EQ(level->idleHints().step(), Step::None);
    EXPECT_FALSE(PlayerGuide::isGuiding());
    // Letting go starts a full wait.
    stage.pointerUp(grip.x + 5, grip.y - 40);
    advance(IdleHints::STEP_MS - 300);
    EXPECT_EQ(level->idleHints().step(), Step::None);
    advance(400);
    EXPECT_EQ(level->idleHints().step(), Step::Hand);
}

TEST_F(PlayAidsFixture, ALevelOffTheStageHintsNothingAndHintsAgainWhenBack) {
    enterBodyStageAndSettle();
    holder->removeChild(level.get());
    EXPECT_FALSE(level->idleHints().isRunning());
    advance(2 * IdleHints::STEP_MS);
    EXPECT_FALSE(PlayerGuide::isGuiding());
    holder->addChild(level);
    EXPECT_TRUE(level->idleHints().isRunning());
    advance(IdleHints::STEP_MS + 100);
    EXPECT_EQ(level->idleHints().step(), Step::Hand);
}

TEST_F(PlayAidsFixture, NoHintOverTheRecordPanel) {
    enterBodyStageAndSettle();
    tapOn(*level->recordIcon());
    ASSERT_NE(PropertyManager::getProperty(RecordToolOver::POPUP_KEY), nullptr);
    advance(3 * IdleHints::STEP_MS);
    EXPECT_EQ(level->idleHints().step(), Step::None);
    EXPECT_FALSE(PlayerGuide::isGuiding());
}

TEST_F(PlayAidsFixture, TheHeartStagesHintsPointAtItsFirstTool) {
    enterBodyStageAndSettle();
    level->cureModule()->dispatchEvent(CureEvent(CureEvent::MODULE_ALL_DIRTY_CLEANED));
    ASSERT_EQ(level->phase(), Phase::HeartStage);
    const HeartModule& heart = *level->heartModule();
    // While the tray comes up there is nothing to point at.
    EXPECT_FALSE(heart.hintTarget());
    advance(IdleHints::STEP_MS + 200);
    EXPECT_EQ(level->idleHints().step(), Step::Hand);
    const IdleHints::Target target = heart.hintTarget();
    ASSERT_TRUE(target);
    EXPECT_EQ(target.from->name(), "tool7");
    EXPECT_EQ(target.to->name().rfind("dirty7_", 0), 0U) << target.to->name();
    EXPECT_NEAR(PlayerGuide::pointA().x, onStage(*target.from).x, 0.5);
    EXPECT_NEAR(PlayerGuide::pointB().y, onStage(*target.to).y, 3);
}

TEST_F(PlayAidsFixture, TheClassicGameShowsOnlyTheFirstGuideHand) {
    PlayAids::set(PlayAidSettings::classic());
    enterBodyStageAndSettle();
    advance(4 * IdleHints::STEP_MS);
    EXPECT_FALSE(level->idleHints().isRunning());
    EXPECT_FALSE(PlayerGuide::isGuiding());
    EXPECT_EQ(plays("EffectSound2_C"), 0);
    EXPECT_EQ(plays("DoctorVoice_hint"), 0);
}

}  // namespace
}  // namespace kh::test
