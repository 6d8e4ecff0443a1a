#include "reel/app/Engine.h"
#include "reel/app/sdl/WindowRunner.h"
#include "reel/display/Shape.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"
#include "reel/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace reel {
namespace {

// Runs against SDL's dummy video driver (set by the test environment).
TEST(WindowRunnerTest, RunsTicksAndPresentsFramesThenEndsCleanly) {
    Engine engine;
    // Something that plays every tick, so that no tick is skipped.
    auto moving = std::make_shared<Shape>();
    engine.stage().addChild(moving);
    engine.tweens().to(moving, 10, {{"x", 300}});
    WindowSettings s;
    s.maxTicks = 6;
    RendererOptions o;
    o.width = 75;
    o.height = 102;
    WindowRunner runner(engine, createRenderer(o), s);
    EXPECT_EQ(runner.run(), 0);
    EXPECT_EQ(runner.ticksRun(), 6);
    EXPECT_EQ(engine.loop().tickCount(), 6u);
    EXPECT_GE(runner.framesPresented(), 1);
}

// A still screen: the loop sleeps until the timer is due instead of running empty ticks,
// keeps the game time, and runs the timer's tick.
TEST(WindowRunnerTest, AnIdleGameSleepsUntilItsNextTimer) {
    Engine engine;
    bool fired = false;
    engine.loop().scheduler().after(100, [&] { fired = true; });
    WindowSettings s;
    s.maxTicks = 12;
    RendererOptions o;
    o.width = 75;
    o.height = 102;
    WindowRunner runner(engine, createRenderer(o), s);
    EXPECT_EQ(runner.run(), 0);
    EXPECT_TRUE(fired);
    EXPECT_EQ(runner.ticksRun(), 12);
    EXPECT_GE(engine.clock().nowMs(), 100);
    EXPECT_LT(engine.loop().tickCount(), 6u);
    EXPECT_GE(runner.framesPresented(), 1);
}

// A window wider than tall shows the upright picture in its middle, not stretched: the
// frame is drawn at the stage's shape and the window's height.
TEST(WindowRunnerTest, AWideWindowDrawsTheUprightPictureAtFullHeight) {
    Engine engine({.stageWidth = 375, .stageHeight = 512});
    WindowSettings s;
    s.maxTicks = 2;
    s.width = 200;
    s.height = 100;
    RendererOptions o;
    o.width = 200;
    o.height = 100;
    auto renderer = createRenderer(o);
    const Renderer* drawn = renderer.get();
    WindowRunner runner(engine, std::move(renderer), s);
    ASSERT_EQ(runner.run(), 0);
    EXPECT_EQ(drawn->frame().width, 73);
    EXPECT_EQ(drawn->frame().height, 100);
}

TEST(WindowRunnerTest, WithoutARendererItFailsInsteadOfRunning) {
    Engine engine;
    WindowRunner runner(engine, nullptr, {});
    EXPECT_EQ(runner.run(), 1);
    EXPECT_EQ(engine.loop().tickCount(), 0u);
}

}  // namespace
}  // namespace reel
