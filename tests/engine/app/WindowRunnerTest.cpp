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
    moving->graphics().beginFill(0x336699);
    moving->graphics().drawRect(0, 0, 10, 10);
    moving->graphics().endFill();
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

TEST(WindowRunnerTest, WithoutARendererItFailsInsteadOfRunning) {
    Engine engine;
    WindowRunner runner(engine, nullptr, {});
    EXPECT_EQ(runner.run(), 1);
    EXPECT_EQ(engine.loop().tickCount(), 0u);
}

}  // namespace
}  // namespace reel
