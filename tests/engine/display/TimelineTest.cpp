/*
 * Checks that a clip built from timeline data shows the right children at each frame and runs the
 * frame's data actions. makeTimeline describes one clip of three layers, and the fixture builds a
 * new MovieClip from it for each test. The placement tests jump with gotoAndStop and read the
 * children at once, without a stage; the action tests need the clip on a stage and advance it with
 * tick.
 */
#include "DisplayTestUtil.h"
#include "reel/display/MovieClip.h"

#include <gtest/gtest.h>

namespace reel {
namespace {

// The keyframe covers frame to frame + duration - 1, so key(8, 3, ...) shows on frames 8, 9 and
// 10. The factory keeps its own copy of the name because it runs after this function has returned.
Keyframe key(int frame, int duration, std::string name, Placement p, bool tweened = false) {
    Keyframe k;
    k.frame = frame;
    k.duration = duration;
    k.name = name;
    k.symbol = "Dot";
    k.placement = p;
    k.tweened = tweened;
    k.factory = [name] { return test::boxSprite(name, 0, 0, 4, 4); };
    return k;
}

// Ten frames: "body" on the bottom layer all the way; "lid" on top moves from x 0 to
// 100 over frames 1..5 (tweened) and rests at frame 6..7, then is gone; "spark" shows
// on frames 8..10 only.
std::shared_ptr<const Timeline> makeTimeline(int* soundCalls) {
    auto t = std::make_shared<Timeline>();
    t->totalFrames = 10;
    t->labels = {{"open", 6}};
    Layer body{"body", {key(1, 10, "body", {})}};
    // The values are x, y, scaleX, scaleY, rotation and alpha.
    Placement start{0, 0, 1, 1, 0, 0};
    Placement end{100, 50, 2, 2, 90, 1};
    Layer lid{"lid", {key(1, 5, "lid", start, true), key(6, 2, "lid", end)}};
    Layer spark{"spark", {key(8, 3, "spark", {10, 10, 1, 1, 0, 1})}};
    t->layers = {body, lid, spark};
    FrameAction stop;
    stop.kind = FrameAction::Kind::Stop;
    FrameAction shout;
    shout.kind = FrameAction::Kind::DispatchEvent;
    shout.eventType = "dianji";
    FrameAction sound;
    sound.kind = FrameAction::Kind::Callback;
    // Writes through the caller's pointer, so the counter must stay valid as long as a clip can
    // play this timeline.
    sound.callback = [soundCalls](MovieClip&) { ++*soundCalls; };
    FrameAction jump;
    jump.kind = FrameAction::Kind::GotoAndPlay;
    jump.label = "open";
    t->actions[3] = {shout, sound};
    t->actions[7] = {stop};
    t->actions[10] = {jump};
    return t;
}

class TimelineTest : public ::testing::Test {
  protected:
    void SetUp() override { clip = std::make_shared<MovieClip>(makeTimeline(&sounds)); }
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(375, 512);
    std::shared_ptr<MovieClip> clip;
    int sounds = 0;
};

// A tween heads for the placement of the layer's next keyframe. Frame 3 is (3 - 1) / 5 = 0.4 of
// the way from frame 1 to frame 6, which gives x 40, y 20, scale 1 + 0.4 = 1.4, rotation 36 and
// alpha 0.4.
TEST_F(TimelineTest, InterpolatesTweenedKeyframesAndKeepsNamedChildren) {
    ASSERT_EQ(clip->numChildren(), 2);
    DisplayObject* lid = clip->getChildByName("lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(clip->getChildIndex(lid), 1);  // layers stack bottom to top
    clip->gotoAndStop(3);
    EXPECT_EQ(clip->getChildByName("lid"), lid);  // the same object across frames
    EXPECT_NEAR(lid->x(), 40, 1e-9);
    EXPECT_NEAR(lid->y(), 20, 1e-9);
    EXPECT_NEAR(lid->scaleX(), 1.4, 1e-9);
    EXPECT_NEAR(lid->rotation(), 36, 1e-9);
    EXPECT_NEAR(lid->alpha(), 0.4, 1e-9);
    clip->gotoAndStop("open");
    EXPECT_EQ(clip->getChildByName("lid"), lid);
    EXPECT_NEAR(lid->x(), 100, 1e-9);
}

TEST_F(TimelineTest, ChildrenAbsentFromAFrameLeaveAndComeBackNew) {
    DisplayObject* lid = clip->getChildByName("lid");
    // The lid's last keyframe ends at frame 6 + 2 - 1 = 7, so at frame 9 it has left and the spark
    // moves down to index 1, right above the body.
    clip->gotoAndStop(9);
    EXPECT_EQ(clip->getChildByName("lid"), nullptr);
    ASSERT_NE(clip->getChildByName("spark"), nullptr);
    EXPECT_EQ(clip->getChildIndex(clip->getChildByName("spark")), 1);
    clip->gotoAndStop(2);
    EXPECT_EQ(clip->getChildByName("spark"), nullptr);
    ASSERT_NE(clip->getChildByName("lid"), nullptr);
    (void)lid;
}

TEST_F(TimelineTest, CodeAddedChildrenStayAndCodeMovesHoldWithinAKeyframe) {
    auto extra = test::boxSprite("extra", 0, 0, 1, 1);
    clip->addChild(extra);
    DisplayObject* body = clip->getChildByName("body");
    // A child is not placed again while its untweened keyframe lasts, so this x survives the jump
    // to frame 8.
    body->setX(33);
    clip->gotoAndStop(8);
    EXPECT_EQ(extra->parent(), clip.get());
    EXPECT_DOUBLE_EQ(body->x(), 33);  // "body" has one untweened keyframe
    // The spark joins at frame 8 but goes in below the child added by code, which stays on top.
    EXPECT_EQ(clip->getChildIndex(extra.get()), clip->numChildren() - 1);
}

TEST_F(TimelineTest, DataActionsRunWhenFramesAreReached) {
    int shouts = 0;
    stage->addEventListener("dianji", [&](Event&) { ++shouts; });
    stage->addChild(clip);
    // The first tick stays on frame 1, so three ticks reach frame 3. The event is sent by the clip
    // and heard on the stage, so it has to bubble.
    for (int i = 0; i < 3; ++i) stage->tick();
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_EQ(shouts, 1);
    EXPECT_EQ(sounds, 1);
    for (int i = 0; i < 10; ++i) stage->tick();
    EXPECT_EQ(clip->currentFrame(), 7);  // stopped there
    // The tick after a jump from outside stays on frame 9; the next one reaches 10, whose action
    // jumps to "open" at frame 6 within the same tick.
    clip->gotoAndPlay(9);
    stage->tick();
    stage->tick();
    // Frame 10 jumps back to the label and plays on to the stop.
    EXPECT_EQ(clip->currentFrame(), 6);
    EXPECT_TRUE(clip->isPlaying());
    stage->tick();
    EXPECT_EQ(clip->currentFrame(), 7);
    EXPECT_FALSE(clip->isPlaying());
}

TEST_F(TimelineTest, CodeScriptReplacesTheFramesDataActions) {
    int mine = 0;
    // One script takes the place of both data actions on frame 3, so the sound callback must not
    // run.
    clip->addFrameScript(3, [&] { ++mine; });
    stage->addChild(clip);
    for (int i = 0; i < 3; ++i) stage->tick();
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(sounds, 0);
}

// One factory returns null and the other keyframe has no factory at all; neither adds a child. A
// frame count of 0 and a null timeline both give a clip of one frame.
TEST(TimelineEdgeTest, FactoriesThatFailAndEmptyTimelinesAreHarmless) {
    auto t = std::make_shared<Timeline>();
    t->totalFrames = 0;
    Keyframe broken;
    broken.name = "broken";
    broken.factory = [] { return std::shared_ptr<DisplayObject>(); };
    Keyframe none;
    none.name = "none";
    t->layers = {{"a", {broken}}, {"b", {none}}};
    MovieClip clip(t);
    EXPECT_EQ(clip.totalFrames(), 1);
    EXPECT_EQ(clip.numChildren(), 0);
    MovieClip bare(nullptr);
    EXPECT_EQ(bare.totalFrames(), 1);
}

}  // namespace
}  // namespace reel
