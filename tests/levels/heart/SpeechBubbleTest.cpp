// The doctor's bubbles never wait on a word: played through pointer input on level 1's
// art, her voice ends and the hints come to OK and grow, a tap anywhere on the bubble
// answers it, and the healed cat has her own moment before the praise; the classic game
// keeps the bubble that waits for OK and the praise at once.
#include "PlayAidsFixture.h"
#include "game/PlayAids.h"
#include "levels/heart/DoctorVoice.h"
#include "levels/heart/HealedMoment.h"
#include "levels/heart/HeartModule.h"
#include "levels/heart/IdleHints.h"
#include "levels/heart/PlayerGuide.h"
#include "levels/heart/SpeechBubble.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureModule.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kh::test {
namespace {

using Phase = HeartLevel::Phase;
using Step = IdleHints::Step;

class SpeechBubbleTest : public PlayAidsFixture {
  protected:
    // How long the bubble's voice plays, in ms.
    double voiceMs(const std::string& speech) const {
        return reel::Sound::fromFile(
                   (sourceDir() / "art/sounds" / ("voice_" + speech + "_en.ogg")).string())
            ->lengthMs();
    }
    // A point on the bubble's words, well away from OK.
    reel::Point onTheWords() {
        const reel::Rectangle words = childOf(dialogBox(), "juMc")->getBounds(&stage);
        return {words.x + words.width * 0.3, words.y + words.height * 0.3};
    }
    void heartIsWell() {
        enterAndPassIntro();
        level->cureModule()->dispatchEvent(CureEvent(CureEvent::MODULE_ALL_DIRTY_CLEANED));
        level->heartModule()->dispatchEvent(HeartModule::HEART_OVER);
    }
    bool handOnOk() const {
        const reel::Point ok = onStage(*level->okBtn());
        return PlayerGuide::isGuiding() && std::abs(PlayerGuide::pointB().x - ok.x) < 0.5 &&
               std::abs(PlayerGuide::pointB().y - ok.y) < 0.5;
    }
};

TEST_F(SpeechBubbleTest, WhenHerVoiceEndsTheHintsComeToOkAndGrow) {
    openBubble();
    const SpeechBubble& bubble = level->speechBubble();
    ASSERT_TRUE(level->doctorVoice().isSpeaking());
    // Nothing while she speaks, nor just after.
    advance(voiceMs("intro") + SpeechBubble::AFTER_SPEECH_MS - 300);
    EXPECT_FALSE(PlayerGuide::isGuiding());
    EXPECT_EQ(bubble.hints().step(), Step::None);
    // Within a few seconds of her last word: the hand on OK.
    advance(IdleHints::RETRY_MS + 400);
    EXPECT_EQ(bubble.hints().step(), Step::Hand);
    EXPECT_TRUE(handOnOk());
    EXPECT_EQ(plays("EffectSound2_C"), 0);
    // Then the hand with a sound, then her voice saying the bubble again.
    advance(IdleHints::STEP_MS);
    EXPECT_EQ(bubble.hints().step(), Step::HandWithSound);
    EXPECT_EQ(plays("EffectSound2_C"), 1);
    advance(IdleHints::STEP_MS);
    EXPECT_EQ(bubble.hints().step(), Step::Voice);
    EXPECT_EQ(plays("DoctorVoice_intro"), 2);
    EXPECT_EQ(plays("DoctorVoice_hint"), 0);
    // The bubble still waits for the child, who answers at last.
    EXPECT_EQ(level->phase(), Phase::Intro);
    tapOn(*level->okBtn());
    EXPECT_FALSE(level->doctorVoice().isSpeaking());
    ASSERT_TRUE(advanceUntil([&] { return level->phase() == Phase::BodyStage; }));
    EXPECT_FALSE(bubble.isOpen());
    EXPECT_FALSE(bubble.hints().isRunning());
}

TEST_F(SpeechBubbleTest, ATapAnywhereOnTheBubbleAnswersItOnce) {
    openBubble();
    tap(onTheWords());
    EXPECT_FALSE(level->doctorVoice().isSpeaking());
    EXPECT_EQ(plays("QB207_heart_1_sound_readygo"), 1);
    tap(onTheWords());
    EXPECT_EQ(plays("QB207_heart_1_sound_readygo"), 1);
    ASSERT_TRUE(advanceUntil([&] { return level->phase() == Phase::BodyStage; }));
}

TEST_F(SpeechBubbleTest, WithoutHerVoiceTheHandComesAfterTheReadingTime) {
    PlayAidSettings aids;
    aids.doctorVoice = false;
    PlayAids::set(aids);
    openBubble();
    const double wait = level->speechBubble().silentWaitMs();
    // Three lines read aloud, then the pause.
    EXPECT_DOUBLE_EQ(wait, 3 * SpeechBubble::READING_MS_PER_LINE + SpeechBubble::AFTER_SPEECH_MS);
    advance(wait - 100);
    EXPECT_FALSE(PlayerGuide::isGuiding());
    advance(200);
    EXPECT_TRUE(handOnOk());
}

TEST_F(SpeechBubbleTest, AStrayTouchStartsTheWaitAgainAndTheHandLeaves) {
    openBubble();
    advance(voiceMs("intro") + SpeechBubble::AFTER_SPEECH_MS + IdleHints::RETRY_MS + 100);
    ASSERT_EQ(level->speechBubble().hints().step(), Step::Hand);
    // The bare wall, off the bubble: no answer.
    tap({350, 480});
    EXPECT_EQ(level->speechBubble().hints().step(), Step::None);
    EXPECT_EQ(level->phase(), Phase::Intro);
    advance(PlayerGuide::END_DELAY_MS + 100);
    EXPECT_FALSE(PlayerGuide::isGuiding());
    advance(SpeechBubble::AFTER_SPEECH_MS);
    EXPECT_TRUE(handOnOk());
}

TEST_F(SpeechBubbleTest, TheHealedCatHasHerMomentBeforeThePraise) {
    heartIsWell();
    const HealedMoment& moment = level->healedMoment();
    ASSERT_TRUE(moment.isPlaying());
    reel::DisplayObject& cat = *childOf(*level->bodyMc(), "cat");
    const double restY = cat.y();
    // Her happy face, her happy sound, a sparkle and hearts around her.
    EXPECT_EQ(clipOf(cat, "body")->currentFrame(), 2);
    EXPECT_EQ(plays("QB207_heart_1_sound_YES_fx"), 1);
    EXPECT_EQ(moment.decorations().size(), 1U + HealedMoment::HEARTS);
    for (const auto& decoration : moment.decorations()) EXPECT_EQ(decoration->stage(), &stage);
    // She hops.
    double highest = restY;
    for (double t = 0; t < 4 * HealedMoment::HOP_UP_S * 1000; t += kTickMs) {
        advance(kTickMs);
        highest = std::min(highest, cat.y());
    }
    EXPECT_NEAR(highest, restY - HealedMoment::HOP_HEIGHT, 1);
    // The stage is hers: no doctor, no bubble.
    advance(HealedMoment::LENGTH_MS - 4 * HealedMoment::HOP_UP_S * 1000 - 50);
    EXPECT_EQ(moment.decorations().size(),
              static_cast<std::size_t>(HealedMoment::SPARKLES + HealedMoment::HEARTS));
    EXPECT_LT(level->doctorMc()->x(), 0);
    EXPECT_FALSE(dialogBox().visible());
    EXPECT_FALSE(level->doctorVoice().isSpeaking());
    // Then the doctor's praise, with the cat back in her place and the hearts gone.
    advance(100);
    EXPECT_FALSE(moment.isPlaying());
    EXPECT_TRUE(moment.decorations().empty());
    EXPECT_DOUBLE_EQ(cat.y(), restY);
    ASSERT_TRUE(advanceUntil([&] { return dialogBox().visible(); }, 1000));
    EXPECT_EQ(level->doctorVoice().speech(), "praise");
    EXPECT_FALSE(level->bubbleBounds().intersects(level->catFace()));
}

TEST_F(SpeechBubbleTest, AQuitDuringTheMomentEndsItAndNoPraiseComes) {
    heartIsWell();
    advance(500);
    tapOn(*level->homeBtn());
    EXPECT_FALSE(level->healedMoment().isPlaying());
    EXPECT_TRUE(level->healedMoment().decorations().empty());
    advance(HealedMoment::LENGTH_MS + 2000);
    EXPECT_FALSE(dialogBox().visible());
    EXPECT_EQ(level->phase(), Phase::Quit);
}

TEST_F(SpeechBubbleTest, TheClassicBubbleWaitsForOkAndThePraiseComesAtOnce) {
    PlayAids::set(PlayAidSettings::classic());
    openBubble();
    const reel::Point artPlace{dialogBox().x(), dialogBox().y()};
    tap(onTheWords());
    advance(45000);
    EXPECT_EQ(level->phase(), Phase::Intro);
    EXPECT_FALSE(PlayerGuide::isGuiding());
    tapOn(*level->okBtn());
    ASSERT_TRUE(advanceUntil([&] { return level->phase() == Phase::BodyStage; }));

    level->cureModule()->dispatchEvent(CureEvent(CureEvent::MODULE_ALL_DIRTY_CLEANED));
    level->heartModule()->dispatchEvent(HeartModule::HEART_OVER);
    EXPECT_FALSE(level->healedMoment().isPlaying());
    EXPECT_EQ(plays("QB207_heart_1_sound_YES_fx"), 0);
    ASSERT_TRUE(advanceUntil([&] { return dialogBox().visible(); }, 1000));
    // Where the art has it.
    EXPECT_DOUBLE_EQ(dialogBox().x(), artPlace.x);
    EXPECT_DOUBLE_EQ(dialogBox().y(), artPlace.y);
}

}  // namespace
}  // namespace kh::test
