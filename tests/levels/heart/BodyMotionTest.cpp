/*
 * Checks the breathing and shock motions of the heart level and the state that outlives a level.
 * The tests step time with advance and compare sizes at set moments. SneezeBreathing swells and
 * settles a body clip, while DianjiBounce bounces the cat inside it and counts the shocks; the two
 * meet when the first shock stops the breathing and the third starts it again. Resting size and
 * running tween are kept in HeartClassState, which some tests read or clear directly. Each test is
 * set up for two sets of art.
 */
#include "PanelsFixture.h"
#include "kit/api/GameError.h"
#include "levels/heart/DianjiBounce.h"
#include "levels/heart/HeartArt.h"
#include "levels/heart/HeartClassState.h"
#include "levels/heart/PlayerGuide.h"
#include "levels/heart/RecordToolOver.h"
#include "levels/heart/SneezeBreathing.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/MovieClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kh::test {
namespace {

// A body clip of 200 x 120 with a "cat" inside, on the level.
class BodyMotionTest : public PanelsFixture {
  protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        // A skip in the base SetUp only returns from that function; without this check the code
        // below would go on with a level that may not be there.
        if (IsSkipped()) return;
        body = std::make_shared<reel::MovieClip>();
        body->graphics().beginFill(0xf6b26b);
        body->graphics().drawRect(-100, -60, 200, 120);
        body->graphics().endFill();
        cat = std::make_shared<reel::Sprite>();
        cat->setName(DianjiBounce::CAT);
        cat->graphics().beginFill(0xffffff);
        cat->graphics().drawRect(-50, -30, 100, 60);
        cat->graphics().endFill();
        body->addChild(cat);
        body->setPosition(187, 256);
        level->addChild(body);
        SneezeBreathing::setCatMcSize(200, 120);
    }

    void expectSize(const reel::DisplayObject& o, double w, double h) {
        EXPECT_NEAR(o.width(), w, 1e-6);
        EXPECT_NEAR(o.height(), h, 1e-6);
    }

    std::shared_ptr<reel::MovieClip> body;
    std::shared_ptr<reel::Sprite> cat;
};

TEST_P(BodyMotionTest, OneBreathIsStillSwellStillSettleOverSevenSeconds) {
    // One breath is 1.5 s still, 2 s swelling by 1 % across and 2 % down (200 x 120 to 202 x
    // 122.4), 1.5 s still and 2 s back. The second round shows that it repeats by itself, without
    // a new start.
    SneezeBreathing::onScaleY(body);
    EXPECT_TRUE(SneezeBreathing::signSeat());
    for (int breath = 0; breath < 2; ++breath) {
        SCOPED_TRACE(breath);
        advance(1500);
        expectSize(*body, 200, 120);
        advance(1000);
        EXPECT_GT(body->width(), 200);
        EXPECT_LT(body->width(), 202);
        advance(1000);  // 3.5 s: swelled
        expectSize(*body, 202, 122.4);
        advance(1500);
        expectSize(*body, 202, 122.4);
        advance(2000);  // 7 s: settled
        expectSize(*body, 200, 120);
    }
    EXPECT_TRUE(SneezeBreathing::isBreathing());
}

TEST_P(BodyMotionTest, RemoveStopsWhereItIsAndTheNextBreathGoesOnWithTheOtherPhase) {
    SneezeBreathing::onScaleY(body);
    advance(2500);  // half way through the swell
    SneezeBreathing::RemoveScaleY();
    const double stoppedWidth = body->width();
    EXPECT_GT(stoppedWidth, 200);
    advance(5000);
    EXPECT_DOUBLE_EQ(body->width(), stoppedWidth);
    EXPECT_FALSE(SneezeBreathing::isBreathing());
    SneezeBreathing::RemoveScaleY();  // harmless when repeated

    // The way back to the resting size, after its still pause.
    SneezeBreathing::onScaleY(body);
    // Starting flips the phase: the removed breath was swelling, so this one settles. It takes 1.5
    // s of pause and 2 s of motion, hence the 3.5 s below.
    EXPECT_FALSE(SneezeBreathing::signSeat());
    advance(3500);
    expectSize(*body, 200, 120);
}

TEST_P(BodyMotionTest, ASecondStartReplacesTheRunningBreathSoRemoveStopsAll) {
    SneezeBreathing::onScaleY(body);
    advance(100);
    SneezeBreathing::onScaleY(body);
    SneezeBreathing::RemoveScaleY();
    advance(8000);
    expectSize(*body, 200, 120);
    // The size alone would not give away a leftover first breath: a breath lasts 7 s, so after 8.1
    // s it would be in its next still pause, at 200 x 120 again. So the tweens are asked too.
    EXPECT_FALSE(world.tweens.isTweening(body.get()));
}

TEST_P(BodyMotionTest, WithoutARestingSizeTheClipKeepsItsOwn) {
    // Zero stands for no size set and undoes what SetUp stored; the breath then works from the
    // clip's own 200 x 120.
    HeartClassState::get().catMcW = 0;
    HeartClassState::get().catMcH = 0;
    SneezeBreathing::onScaleY(body);
    advance(3500);
    expectSize(*body, 202, 122.4);
}

TEST_P(BodyMotionTest, EachShockBouncesTheCatAndComesBack) {
    DianjiBounce bounce;
    bounce.onDianji(body);
    EXPECT_EQ(bounce.dianjiInt(), 1);
    advance(100);
    expectSize(*cat, 110, 63);
    advance(100);
    expectSize(*cat, 100, 60);
}

TEST_P(BodyMotionTest, ABodyWithoutItsCatIsAnError) {
    DianjiBounce bounce;
    body->removeChild(cat.get());
    EXPECT_THROW(bounce.onDianji(body), GameError);
}

// The pacemaker of the art raises "dianji" on the stage at frames 61, 87 and 113; a
// level listening there hands each to its bounce.
TEST_P(BodyMotionTest, ThePacemakerStopsTheBreathingAtTheFirstShockAndTheThirdRestartsIt) {
    const auto artBody = heart_art::create(levelID, "_body");
    level->addChild(artBody);
    auto* pacemaker = childOf(*artBody, "pacemaker");
    ASSERT_NE(pacemaker, nullptr);
    ASSERT_NE(pacemaker->asMovieClip(), nullptr);
    auto artCat = heart_art::child(*artBody, DianjiBounce::CAT);
    SneezeBreathing::setCatMcSize(artBody->width(), artBody->height());
    SneezeBreathing::onScaleY(artBody);

    DianjiBounce bounce;
    // The listener refers to bounce and artBody, which end with this test, while the stage belongs
    // to the fixture. The key is kept so that the listener can be removed at the end.
    const reel::ListenerKey key = stage.addEventListener(
        DianjiBounce::DIANJI, [&](reel::Event&) { bounce.onDianji(artBody); });
    pacemaker->asMovieClip()->gotoAndPlay(1);
    int shocks = 0;
    bool breathingAfterFirst = true;
    bool restartedAt3 = false;
    const double catWidth = artCat->width();
    double widest = 0;
    for (int tick = 0; tick < 200; ++tick) {
        advance(kTickMs);
        // Sampled at every tick because a bounce lasts only about 200 ms. The peak may fall
        // between two ticks, hence the 2 % tolerance below.
        widest = std::max(widest, artCat->width());
        if (bounce.dianjiInt() != shocks) {
            shocks = bounce.dianjiInt();
            if (shocks == 1) breathingAfterFirst = SneezeBreathing::isBreathing();
        }
        if (shocks == 3 && SneezeBreathing::isBreathing()) restartedAt3 = true;
        if (shocks == 2) {
            EXPECT_FALSE(SneezeBreathing::isBreathing());
        }
    }
    EXPECT_EQ(shocks, 3);
    EXPECT_FALSE(breathingAfterFirst);
    EXPECT_TRUE(restartedAt3);
    EXPECT_NEAR(widest, catWidth * DianjiBounce::BOUNCE_WIDTH, catWidth * 0.02);
    EXPECT_NEAR(artCat->width(), catWidth, 1e-6);

    // A fourth shock only bounces: the breath running stays the same.
    const reel::TweenId breath = HeartClassState::get().tween1;
    stage.dispatchEvent(DianjiBounce::DIANJI);
    EXPECT_EQ(bounce.dianjiInt(), 4);
    advance(250);
    // The id would differ if the fourth shock had started a new breath.
    EXPECT_EQ(HeartClassState::get().tween1, breath);
    EXPECT_TRUE(SneezeBreathing::isBreathing());
    stage.removeEventListener(DianjiBounce::DIANJI, key);
}

INSTANTIATE_TEST_SUITE_P(Art, BodyMotionTest, ::testing::Values(kStandInArt, kLevelOneArt),
                         artName);

// The program stays loaded while its movies come and go: what a play recorded, the
// breathing phase and the guide object outlive a level, a running guide ends with its
// level, and the next level's guide makes its hand from the new art.
class ClassStateTest : public PanelsFixture {};

TEST_P(ClassStateTest, StateOutlivesAnUnloadedLevelAndResetForgetsIt) {
    RecordToolOver::recordPushName("tool1", nullptr);
    SneezeBreathing::setCatMcSize(200, 120);
    auto body = heart_art::create(levelID, "_body");
    level->addChild(body);
    SneezeBreathing::onScaleY(body);
    const auto guide = PlayerGuide::instance();
    level->addChild(guide);
    guide->showGuideHand({10, 10}, {100, 100}, levelID);
    const auto oldHand = PlayerGuide::handMc();

    // The movie unloads: its root leaves the stage, its art is released.
    stage.removeChild(level.get());
    level.reset();
    body.reset();
    const std::string library = art.libraries().front()->name();
    art.unload(library);
    advance(100);
    EXPECT_FALSE(PlayerGuide::isGuiding());
    // The hand hangs on the stage and not on the level, so it does not leave along with the level;
    // ending the guide has to take it off.
    EXPECT_EQ(oldHand->parent(), nullptr);

    // And loads again.
    art.load(sourceDir() / GetParam().file);
    level = std::make_shared<reel::Sprite>();
    stage.addChild(level);
    EXPECT_EQ(RecordToolOver::toolOverArr(), std::vector<std::string>{"tool1"});
    EXPECT_TRUE(SneezeBreathing::signSeat());
    EXPECT_DOUBLE_EQ(SneezeBreathing::catMcW(), 200);
    EXPECT_EQ(PlayerGuide::instance(), guide);
    level->addChild(guide);
    guide->showGuideHand({10, 10}, {100, 100}, levelID);
    EXPECT_NE(PlayerGuide::handMc(), oldHand);
    EXPECT_EQ(PlayerGuide::handMc()->parent(), &stage);

    // The reset forgets the record, the phase, the size and the guide. The one child left on the
    // stage is the level, so the second hand must be gone too. The old guide is still held here,
    // so a new instance cannot turn up at its address.
    HeartClassState::reset();
    EXPECT_TRUE(RecordToolOver::toolOverArr().empty());
    EXPECT_FALSE(SneezeBreathing::signSeat());
    EXPECT_DOUBLE_EQ(SneezeBreathing::catMcW(), 0);
    EXPECT_FALSE(PlayerGuide::isGuiding());
    EXPECT_EQ(stage.numChildren(), 1);
    EXPECT_NE(PlayerGuide::instance(), guide);
}

INSTANTIATE_TEST_SUITE_P(Art, ClassStateTest, ::testing::Values(kStandInArt, kLevelOneArt),
                         artName);

}  // namespace
}  // namespace kh::test
