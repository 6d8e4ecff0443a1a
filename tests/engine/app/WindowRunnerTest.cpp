#include "reel/app/Engine.h"
#include "reel/app/headless/PointerScript.h"
#include "reel/app/sdl/WindowRunner.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/Shape.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"
#include "reel/tween/TweenManager.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

// A pointer script plays by the tick count, as a finger would in real time: the press
// arrives at the tick after its wait, the window closes once the script has run out, and
// each frame that ran a tick or presented leaves a line of figures.
TEST(WindowRunnerTest, PlaysAScriptByTheTickAndWritesEachFramesFigures) {
    Engine engine;
    auto button = std::make_shared<Sprite>();
    button->graphics().beginFill(0x336699);
    button->graphics().drawRect(0, 0, 50, 50);
    button->graphics().endFill();
    engine.stage().addChild(button);
    std::vector<double> pressedAt;
    button->addEventListener(MouseEvent::MOUSE_DOWN,
                             [&](Event&) { pressedAt.push_back(engine.clock().nowMs()); });
    std::string error;
    auto script = PointerScript::parse("wait 3\npress 10 10\nwait 2\nrelease 10 10\nwait 4\n",
                                       engine.tickMs(), &error);
    ASSERT_TRUE(script) << error;
    const TempFolder folder("window-runner");
    const std::string stats = (folder.path() / "frame_stats.txt").string();
    WindowSettings s;
    s.script = std::move(*script);
    s.frameStatsPath = stats;
    RendererOptions o;
    o.width = 75;
    o.height = 102;
    WindowRunner runner(engine, createRenderer(o), s);
    EXPECT_EQ(runner.run(), 0);
    EXPECT_EQ(runner.ticksRun(), 9);
    ASSERT_EQ(pressedAt.size(), 1u);
    EXPECT_NEAR(pressedAt[0], 4 * engine.tickMs(), 1e-6) << "the tick after the first wait";
    EXPECT_GE(runner.wholeFramesPresented(), 1) << "the first frame";

    std::ifstream in(stats);
    std::string header;
    ASSERT_TRUE(std::getline(in, header));
    EXPECT_EQ(header.rfind("frame tick ticks tick_cpu_ms", 0), 0u) << header;
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        std::istringstream fields(line);
        std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
        EXPECT_EQ(f.size(), 13u) << line;
    }
    EXPECT_GE(lines, 1);
}

TEST(WindowRunnerTest, WithoutARendererItFailsInsteadOfRunning) {
    Engine engine;
    WindowRunner runner(engine, nullptr, {});
    EXPECT_EQ(runner.run(), 1);
    EXPECT_EQ(engine.loop().tickCount(), 0u);
}

}  // namespace
}  // namespace reel
