/*
 * Steps an Engine by hand and checks what a tick does to the clock, tweens, stage and pointer
 * input, and when ticks can be left out. step() moves game time by one tick, so 15 steps at 60 a
 * second are 250 ms. idleMs() gives 0 when the next tick must run, the time to the next deadline
 * when only that is waiting, and infinity when nothing is. skipIdleTicks() then moves the clock
 * without running the ticks, and the next step() runs the one that is due.
 */
#include "reel/app/Engine.h"
#include "reel/app/SoundControl.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Shape.h"
#include "reel/display/Stage.h"
#include "reel/display/Timeline.h"
#include "reel/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace reel {
namespace {

// Keeps the calls in order, so a pause passed on twice would show.
struct RecordingSound final : SoundControl {
    std::vector<std::string> calls;
    void pauseAll() override { calls.push_back("pause"); }
    void resumeAll() override { calls.push_back("resume"); }
};

TEST(EngineTest, StepAdvancesTheClockOneTickAndRunsTweensAndStage) {
    Engine engine;
    auto shape = std::make_shared<Shape>();
    engine.stage().addChild(shape);
    engine.tweens().to(shape, 0.5, {{"x", 100}},
                       {.delay = 0, .ease = ease::linear, .onUpdate = {}, .onComplete = {}});
    for (int i = 0; i < 15; ++i) engine.step();
    EXPECT_DOUBLE_EQ(engine.clock().nowMs(), 15 * 1000.0 / 60);
    EXPECT_EQ(engine.stage().frameCount(), 15u);
    // 15 ticks are 250 ms, half of the 0.5 s tween, so a linear ease has gone half way to 100.
    EXPECT_NEAR(shape->x(), 50, 1e-6);
}

TEST(EngineTest, PointerInputArrivesInTheInputPhaseInOrder) {
    Engine engine;
    std::vector<std::string> seen;
    for (const char* type :
         {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_UP}) {
        engine.stage().addEventListener(type, [&seen](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            seen.push_back(e.type() + "@" + std::to_string(static_cast<int>(m.stageX)));
        });
    }
    engine.pointerDown(10, 20);
    engine.pointerMove(30, 20);
    engine.pointerUp(40, 20);
    // The pointer calls only queue their input; listeners run inside the next step().
    EXPECT_TRUE(seen.empty());
    engine.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"mouseDown@10", "mouseMove@30", "mouseUp@40"}));
}

TEST(EngineTest, PauseStopsTimeAndSoundAndResumeCarriesOn) {
    Engine engine;
    RecordingSound sound;
    engine.setSound(&sound);
    auto shape = std::make_shared<Shape>();
    engine.stage().addChild(shape);
    engine.tweens().to(shape, 1.0, {{"x", 60}},
                       {.delay = 0, .ease = ease::linear, .onUpdate = {}, .onComplete = {}});
    for (int i = 0; i < 30; ++i) engine.step();
    engine.pause();
    // The second pause must change nothing: the sound hears one "pause", and a single resume is
    // enough.
    engine.pause();
    const double at = engine.clock().nowMs();
    for (int i = 0; i < 100; ++i) engine.step();
    EXPECT_DOUBLE_EQ(engine.clock().nowMs(), at);
    // 30 ticks ran before the pause, half of the one-second tween, so x is 30 of 60. The 100 steps
    // taken while paused add nothing, and 30 more after the resume finish it.
    EXPECT_NEAR(shape->x(), 30, 1e-6);
    engine.resume();
    for (int i = 0; i < 30; ++i) engine.step();
    EXPECT_NEAR(shape->x(), 60, 1e-6);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"pause", "resume"}));
}

// A shape that paints a square.
std::shared_ptr<Shape> paintedShape() {
    // The fill matters to the idle tests: a tween on something that paints nothing does not keep
    // the engine ticking.
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0x336699);
    s->graphics().drawRect(0, 0, 20, 20);
    s->graphics().endFill();
    return s;
}

// What keeps the engine from idling: each case sets up one thing that needs ticks.
struct Busy {
    const char* name;
    // Sets up the busy thing. A case whose clip would play on hands it back through the second
    // argument, so that the test can stop it.
    std::function<void(Engine&, std::shared_ptr<MovieClip>&)> make;
};

class EngineIdleTest : public ::testing::TestWithParam<Busy> {};

TEST_P(EngineIdleTest, NeedsTicksUntilItIsGone) {
    Engine engine;
    engine.step();
    // The starting point: with nothing set up there is no deadline at all, so the 0 below comes
    // from the case alone.
    EXPECT_EQ(engine.idleMs(), std::numeric_limits<double>::infinity());
    std::shared_ptr<MovieClip> clip;
    GetParam().make(engine, clip);
    EXPECT_EQ(engine.idleMs(), 0);
    // Each thing ends within a few ticks (or is ended): then the engine idles again.
    if (clip) clip->stop();
    // 40 ticks are about 667 ms, more than the 0.2 s tween or the listener's three frames need.
    for (int i = 0; i < 40; ++i) engine.step();
    EXPECT_GT(engine.idleMs(), 0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineIdleTest,
    ::testing::Values(Busy{"Tween",
                           [](Engine& e, auto&) {
                               auto s = paintedShape();
                               e.stage().addChild(s);
                               e.tweens().to(s, 0.2, {{"x", 10}});
                           }},
                      Busy{"PlayingClip",
                           [](Engine& e, std::shared_ptr<MovieClip>& clip) {
                               auto timeline = std::make_shared<Timeline>();
                               timeline->totalFrames = 4;
                               clip = std::make_shared<MovieClip>(timeline);
                               e.stage().addChild(clip);
                           }},
                      Busy{"EnterFrameListenerOnAChild",
                           [](Engine& e, std::shared_ptr<MovieClip>&) {
                               auto s = std::make_shared<Shape>();
                               e.stage().addChild(s);
                               // The shape owns its listener, so a listener holding the shape by
                               // shared_ptr would keep both alive for good.
                               auto weak = std::weak_ptr<Shape>(s);
                               s->addEventListener(DisplayEvent::ENTER_FRAME,
                                                   [weak, n = 0](Event&) mutable {
                                                       // On its third frame the shape takes itself off the
                                                       // stage, and the need for ticks goes with it.
                                                       if (++n == 3)
                                                           if (auto me = weak.lock())
                                                               me->parent()->removeChild(me.get());
                                                   });
                           }},
                      Busy{"Posted", [](Engine& e, auto&) { e.loop().post([] {}); }},
                      Busy{"Input", [](Engine& e, auto&) { e.pointerMove(5, 5); }}),
    [](const auto& p) { return std::string(p.param.name); });

// Tweens that change nothing on show: the engine idles until the tween starts or ends,
// and the tween's onComplete still runs on time.
struct QuietTween {
    const char* name;
    // Puts the tween's target in place; the tween runs 0.5 s after `delay` s.
    std::function<std::shared_ptr<DisplayObject>(Engine&)> place;
    // In seconds, as the tween options take it, while idleMs below is in milliseconds.
    double delay;
    // Game time until the first tick that must run.
    double idleMs;
};

class EngineQuietTweenTest : public ::testing::TestWithParam<QuietTween> {};

TEST_P(EngineQuietTweenTest, IdlesUntilTheTweenStartsOrEnds) {
    const QuietTween& c = GetParam();
    Engine engine;
    const auto target = c.place(engine);
    bool completed = false;
    TweenOptions o;
    o.delay = c.delay;
    o.onComplete = [&] { completed = true; };
    // The target has no per-tick callback, so only what it shows could call for ticks.
    engine.tweens().to(target, 0.5, {{"scaleX", 1.1}}, o);
    EXPECT_NEAR(engine.idleMs(), c.idleMs, 1e-6);
    // Skipping to the deadline's tick and running it keeps the tween's end on time.
    const auto skip = static_cast<std::int64_t>(std::floor(c.idleMs / engine.tickMs()));
    engine.skipIdleTicks(skip);
    engine.step();
    // With a delay the skip ends where the tween starts, at 300 ms, and it would complete only at
    // 800.
    if (c.delay == 0) {
        EXPECT_TRUE(completed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineQuietTweenTest,
    ::testing::Values(QuietTween{"EmptyContainerOnStage",
                                 [](Engine& e) {
                                     // Nothing inside it paints, so scaling it changes nothing on
                                     // show.
                                     auto c = std::make_shared<DisplayObjectContainer>();
                                     e.stage().addChild(c);
                                     return c;
                                 },
                                 0, 500},
                      QuietTween{"OnlyAMaskInside",
                                 [](Engine& e) {
                                     auto c = std::make_shared<DisplayObjectContainer>();
                                     auto mask = paintedShape();
                                     c->addChild(mask);
                                     // A mask is not drawn itself, so a container with only its
                                     // mask inside shows nothing, though the mask has a fill.
                                     c->setMask(mask);
                                     e.stage().addChild(c);
                                     return c;
                                 },
                                 0, 500},
                      QuietTween{"OffTheStage", [](Engine&) { return paintedShape(); }, 0, 500},
                      QuietTween{"UnderAHiddenParent",
                                 [](Engine& e) {
                                     auto parent = std::make_shared<DisplayObjectContainer>();
                                     // The shape is painted and visible in itself; the hidden
                                     // parent is what keeps it from showing.
                                     parent->setVisible(false);
                                     auto s = paintedShape();
                                     parent->addChild(s);
                                     e.stage().addChild(parent);
                                     return s;
                                 },
                                 0, 500},
                      QuietTween{"ShownButWaitingForItsDelay",
                                 [](Engine& e) {
                                     // This one does show, but nothing moves before the delay is
                                     // over, so the deadline is the start of the tween and not its
                                     // end.
                                     auto s = paintedShape();
                                     e.stage().addChild(s);
                                     return s;
                                 },
                                 0.3, 300}),
    [](const auto& p) { return std::string(p.param.name); });

// Changes that do show keep the engine ticking: a painted object fading in from
// hidden, a mask (it changes what its owner shows), a tween with a per-tick callback.
TEST(EngineTest, TweensOfWhatShowsOrWithCallbacksNeedTicks) {
    Engine engine;
    auto hidden = paintedShape();
    // A hidden parent makes a tween quiet, but the target's own hidden state does not.
    hidden->setVisible(false);
    hidden->setAlpha(0);
    engine.stage().addChild(hidden);
    engine.tweens().to(hidden, 0.5, {{"alpha", 1}});
    EXPECT_EQ(engine.idleMs(), 0) << "its own visibility and alpha are what changes";
    // Clears the tween, so that the next 0 can come only from the one made after it.
    engine.tweens().killAll();

    auto owner = std::make_shared<DisplayObjectContainer>();
    auto mask = paintedShape();
    // The owner needs something painted for the mask to cut; with only a mask inside, a tween
    // would be quiet.
    owner->addChild(paintedShape());
    engine.stage().addChild(owner);
    engine.stage().addChild(mask);
    owner->setMask(mask);
    engine.tweens().to(mask, 0.5, {{"x", 30}});
    EXPECT_EQ(engine.idleMs(), 0) << "a mask";
    engine.tweens().killAll();

    // Off the stage this tween would idle until its end, so the onUpdate alone makes the
    // difference.
    auto offStage = paintedShape();
    TweenOptions o;
    o.onUpdate = [] {};
    engine.tweens().to(offStage, 0.5, {{"x", 30}}, o);
    EXPECT_EQ(engine.idleMs(), 0) << "a per-tick callback";
}

TEST(EngineTest, IdleTimeRunsToTheNextTimerAndSkippedTicksKeepTheClock) {
    Engine engine;
    bool fired = false;
    engine.loop().scheduler().after(500, [&] { fired = true; });
    EXPECT_NEAR(engine.idleMs(), 500, 1e-9);
    // 29 ticks bring the clock to 483.33 ms, one short of the timer; the step after them reaches
    // 500 and fires it.
    engine.skipIdleTicks(29);
    EXPECT_NEAR(engine.clock().nowMs(), 29 * 1000.0 / 60, 1e-9);
    EXPECT_FALSE(fired);
    engine.step();
    EXPECT_TRUE(fired);
    // Skipped ticks move the clock but are not counted as run.
    EXPECT_EQ(engine.loop().tickCount(), 1u);
}

TEST(EngineTest, ABadTickRateFallsBackToSixty) {
    EngineSettings s;
    // A rate of 0 has no usable tick length, since 1000 / 0 is not finite, so 60 takes its place.
    // A rate of 30 is kept and gives 33.33 ms.
    s.ticksPerSecond = 0;
    EXPECT_DOUBLE_EQ(Engine(s).tickMs(), 1000.0 / 60);
    s.ticksPerSecond = 30;
    EXPECT_DOUBLE_EQ(Engine(s).tickMs(), 1000.0 / 30);
}

}  // namespace
}  // namespace reel
