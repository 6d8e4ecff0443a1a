/*
 * Checks how clips written in JSON place their children frame by frame and run the actions
 * attached to frames. The first group loads one generated clip and jumps to chosen frames,
 * comparing the tweened values and the identity of the children. The second puts a clip on a stage
 * and ticks it, recording the current frame after each tick, the events raised and the sounds
 * requested. In that group the clip must be loaded and added to the stage before the ticks mean
 * anything.
 */
#include "ArtTestSupport.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Shape.h"
#include "reel/display/Stage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace reel {
namespace {

// A clip of 21 frames: "ball" moves from x 0 to 100 and fades out between keyframes 1
// and 11 with the easing under test, then holds; "lid" shows from frame 5 to 8 only.
std::string ballClip(const std::string& ease) {
    // `ease` is pasted into the first keyframe, the only one with a tween. The later keyframes
    // refer to the ball by name alone and give just the properties that change.
    return R"({"library": "t", "symbols": {
      "Ball": {"kind": "container", "children": [{"name": "dot", "circle": [0, 0, 4], "fill": "#f80"}]},
      "Bounce": {"kind": "clip", "frames": 21, "layers": [
        {"name": "main", "keyframes": [
          {"frame": 1, "tween": ")" +
           ease +
           R"(", "children": [{"name": "ball", "symbol": "Ball", "x": 0, "y": 10, "alpha": 1, "rotation": 0}]},
          {"frame": 11, "children": [{"name": "ball", "x": 100, "y": 10, "alpha": 0, "rotation": 360}]},
          {"frame": 16, "children": [{"name": "ball", "x": 50}]}]},
        {"name": "top", "keyframes": [
          {"frame": 5, "children": [{"name": "lid", "rect": [0, 0, 10, 2], "fill": "#000"}]},
          {"frame": 9}]}]}}})";
}

class ArtTimeline : public ::testing::Test {
  protected:
    // The library must define a symbol "Bounce", as that is the one created. A second call within
    // a test writes the same file again.
    std::shared_ptr<MovieClip> load(const std::string& text) {
        folder_.write("t.art.json", text);
        registry_.load(folder_.path("t.art.json"));
        auto clip = std::dynamic_pointer_cast<MovieClip>(registry_.create("Bounce"));
        // A function that returns a value cannot use ASSERT, so a wrong type is reported here and
        // the null pointer still goes back to the caller.
        EXPECT_TRUE(clip);
        return clip;
    }
    test::ArtFolder folder_;
    ArtRegistry registry_;
};

// `rotation` is the unwrapped angle from the tween, such as 324 or 360, not the one the display
// tree reports.
struct Sample {
    const char* ease;
    int frame;
    double x, alpha, rotation;
};

class ArtTimelineInterpolation : public ArtTimeline,
                                 public ::testing::WithParamInterface<Sample> {};

TEST_P(ArtTimelineInterpolation, PlacesTheChildAtTheFrame) {
    const Sample s = GetParam();
    auto clip = load(ballClip(s.ease));
    clip->gotoAndStop(s.frame);
    auto* ball = clip->getChildByName("ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_NEAR(ball->x(), s.x, 1e-6);
    EXPECT_NEAR(ball->y(), 10, 1e-9);
    EXPECT_NEAR(ball->alpha(), s.alpha, 1e-9);
    double rotation = 0;
    ASSERT_TRUE(ball->getField("rotation", rotation));
    // The display tree reports rotation in (-180, 180].
    EXPECT_NEAR(std::remainder(rotation - s.rotation, 360.0), 0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ArtTimelineInterpolation,
    ::testing::Values(Sample{"linear", 1, 0, 1, 0}, Sample{"linear", 6, 50, 0.5, 180},
                      Sample{"linear", 10, 90, 0.1, 324}, Sample{"linear", 11, 100, 0, 360},
                      // quadIn: t^2, so half way in time is a quarter of the way.
                      Sample{"quadIn", 6, 25, 0.75, 90}, Sample{"quadOut", 6, 75, 0.25, 270},
                      // Holds after the last tween until the next keyframe, which
                      // changes x only: the rest carries on from frame 11.
                      Sample{"quadIn", 14, 100, 0, 0}, Sample{"linear", 16, 50, 0, 360},
                      // backIn first pulls back: x goes behind its start, alpha stays
                      // clamped at 1.
                      Sample{"backIn", 2, -1.431422, 1, -5.1531192}));

TEST_F(ArtTimeline, NamedChildKeepsItsObjectAcrossKeyframes) {
    auto clip = load(ballClip("quadInOut"));
    DisplayObject* first = clip->getChildByName("ball");
    // The changed flag doubles as a check: an object rebuilt from the library would have it
    // switched on again.
    first->setMouseEnabled(false);  // something code did to it
    // Covers frames inside the tween (2, 7), both later keyframes (11, 16), the hold between them
    // (15) and the last frame.
    for (int f : {2, 7, 11, 15, 16, 21}) {
        clip->gotoAndStop(f);
        EXPECT_EQ(clip->getChildByName("ball"), first) << "frame " << f;
    }
    EXPECT_FALSE(first->mouseEnabled());
}

TEST_F(ArtTimeline, ChildrenComeAndGoWithTheirKeyframes) {
    auto clip = load(ballClip("linear"));
    // Returns null when the lid is not on the frame; the clip stays at that frame afterwards.
    auto lidAt = [&](int f) {
        clip->gotoAndStop(f);
        return clip->getChildByName("lid");
    };
    EXPECT_EQ(lidAt(4), nullptr);
    DisplayObject* lid = lidAt(5);
    ASSERT_NE(lid, nullptr);
    EXPECT_NE(dynamic_cast<Shape*>(lid), nullptr);
    // Frame 8 is the last before the next keyframe and must show the same object as frame 5. The
    // keyframe at 9 lists no children, which clears the layer.
    EXPECT_EQ(lidAt(8), lid);
    EXPECT_EQ(lidAt(9), nullptr);
    // Layers stack in order: the top layer's lid above the ball.
    lidAt(6);
    EXPECT_EQ(clip->getChildIndex(clip->getChildByName("lid")), 1);
}

TEST_F(ArtTimeline, EachCreationIsAFreshInstanceSharingOneTimeline) {
    auto a = load(ballClip("linear"));
    auto b = std::dynamic_pointer_cast<MovieClip>(registry_.create("Bounce"));
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    EXPECT_NE(a->getChildByName("ball"), b->getChildByName("ball"));
    // The timeline is shared between instances, while the children and the current frame belong to
    // each clip, as the last check shows by moving just one of them.
    EXPECT_EQ(a->timeline(), b->timeline());
    a->gotoAndStop(11);
    EXPECT_EQ(b->currentFrame(), 1);
}

// Frame actions run as a stage plays the clip.
class ArtFrameActions : public ArtTimeline {
  protected:
    // Records each request as the symbol name and the byte count, with 0 for null data, so one
    // comparison covers both the name and the delivered bytes.
    struct Sink : ArtSoundSink {
        std::vector<std::string> played;
        void playSound(const std::string& symbol,
                       const std::shared_ptr<const Bytes>& data) override {
            played.push_back(symbol + ":" + std::to_string(data ? data->size() : 0));
        }
    };

    // The sound file has to exist before play() loads a library that names it.
    void SetUp() override {
        folder_.write("beep.wav", "RIFF1234");
        registry_.setSoundSink(sink_);
        // Stores the frame the clip is on when the event arrives. The listener reads clip_, so
        // play() must have run before the stage ticks.
        stage_.addEventListener("dianji",
                                [this](Event&) { events_.push_back(clip_->currentFrame()); });
    }
    // The label "end" lies on frame 8, so clips shorter than that are written without labels. A
    // test that uses a label therefore needs at least 8 frames.
    void play(const std::string& actions, int frames = 10) {
        clip_ = load(R"({"library": "t", "symbols": {
          "beep": {"kind": "sound", "file": "beep.wav"},
          "Bounce": {"kind": "clip", "frames": )" +
                     std::to_string(frames) + R"(, "labels": )" +
                     (frames >= 8 ? R"({"loop": 3, "end": 8})" : "{}") + R"(, "actions": )" +
                     actions + "}}}");
        stage_.addChild(clip_);
    }
    // Each entry is the frame after a whole tick, including any jump that the frame's actions
    // made.
    std::vector<int> framesOver(int ticks) {
        std::vector<int> seen;
        for (int i = 0; i < ticks; ++i) {
            stage_.tick();
            seen.push_back(clip_->currentFrame());
        }
        return seen;
    }

    Stage stage_{375, 512};
    std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
    std::shared_ptr<MovieClip> clip_;
    std::vector<int> events_;
};

TEST_F(ArtFrameActions, StopOnTheFirstFrameKeepsTheClipStill) {
    play(R"({"1": "stop"})");
    // The stop takes effect within the first tick, so the clip does not reach frame 2.
    EXPECT_THAT(framesOver(4), ::testing::ElementsAre(1, 1, 1, 1));
    EXPECT_FALSE(clip_->isPlaying());
}

// The first tick on the stage runs frame 1's actions; playing moves on from the next.
TEST_F(ArtFrameActions, AClipPlaysFromFrameOneAndWraps) {
    play("{}", 3);
    EXPECT_THAT(framesOver(5), ::testing::ElementsAre(1, 2, 3, 1, 2));
}

TEST_F(ArtFrameActions, GotoByLabelLoopsAndStops) {
    play(R"({"5": {"gotoAndPlay": "loop"}, "end": "stop"})");
    // The fifth tick reaches frame 5, whose action jumps to the label at 3 within the same tick,
    // so 5 itself is not seen.
    EXPECT_THAT(framesOver(6), ::testing::ElementsAre(1, 2, 3, 4, 3, 4));
    clip_->gotoAndPlay(7);
    // After a jump from code the next tick shows the target frame, 7, before playing on; then
    // "end" stops the clip at 8.
    EXPECT_THAT(framesOver(3), ::testing::ElementsAre(7, 8, 8));
}

TEST_F(ArtFrameActions, GotoAndStopByNumber) {
    play(R"({"4": {"gotoAndStop": 9}})");
    // The fourth tick reaches frame 4 and ends on 9, where the clip stays.
    EXPECT_THAT(framesOver(5), ::testing::ElementsAre(1, 2, 3, 9, 9));
}

TEST_F(ArtFrameActions, RaisesTheStageEventAtItsFrames) {
    // Frame 6 has a list of actions: the "play" after the event leaves a playing clip as it is.
    play(R"({"3": {"event": "dianji"}, "6": [{"event": "dianji"}, "play"]})", 7);
    framesOver(14);
    // Two passes through the clip: frames 3 and 6 each time.
    EXPECT_THAT(events_, ::testing::ElementsAre(3, 6, 3, 6));
}

TEST_F(ArtFrameActions, PlaysTheSoundSymbolThroughTheSink) {
    play(R"({"2": {"sound": "beep"}, "3": "stop"})");
    framesOver(5);
    // "RIFF1234" is 8 bytes long. The stop on frame 3 keeps the clip from coming round to frame 2
    // again, so there is a single request in five ticks.
    EXPECT_THAT(sink_->played, ::testing::ElementsAre("beep:8"));
}

TEST_F(ArtFrameActions, ChildClipCanStartStoppedAtAFrame) {
    // Both children are made from the same "Lamp", so the difference between them comes from
    // "frame" and "play" on the child alone.
    folder_.write("t.art.json", R"({"library": "t", "symbols": {
      "Lamp": {"kind": "clip", "frames": 4, "layers": []},
      "Room": {"kind": "container", "children": [
        {"name": "lamp", "symbol": "Lamp", "frame": 3, "play": false},
        {"name": "fan", "symbol": "Lamp"}]}}})");
    // load() is not used, as it would create "Bounce" and this library has none.
    registry_.load(folder_.path("t.art.json"));
    auto room = registry_.create("Room");
    stage_.addChild(room);
    stage_.tick();
    stage_.tick();
    auto* lamp = dynamic_cast<MovieClip*>(room->asContainer()->getChildByName("lamp"));
    auto* fan = dynamic_cast<MovieClip*>(room->asContainer()->getChildByName("fan"));
    ASSERT_TRUE(lamp && fan);
    EXPECT_EQ(lamp->currentFrame(), 3);
    // The first tick leaves the fan on frame 1 and the second moves it to 2, so clips inside a
    // container advance with the stage as well.
    EXPECT_EQ(fan->currentFrame(), 2);
    EXPECT_FALSE(lamp->isPlaying());
    EXPECT_TRUE(fan->isPlaying());
}

}  // namespace
}  // namespace reel
