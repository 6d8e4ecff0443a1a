#include "reel/app/Engine.h"
#include "reel/app/sdl/WindowRunner.h"
#include "reel/render/Renderer.h"

#include <gtest/gtest.h>

namespace reel {
namespace {

// Runs against SDL's dummy video driver (set by the test environment).
TEST(WindowRunnerTest, RunsTicksAndPresentsFramesThenEndsCleanly) {
    Engine engine;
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

TEST(WindowRunnerTest, WithoutARendererItFailsInsteadOfRunning) {
    Engine engine;
    WindowRunner runner(engine, nullptr, {});
    EXPECT_EQ(runner.run(), 1);
    EXPECT_EQ(engine.loop().tickCount(), 0u);
}

}  // namespace
}  // namespace reel
