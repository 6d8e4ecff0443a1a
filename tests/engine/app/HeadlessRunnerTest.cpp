/*
 * Checks pointer scripts and the headless runner that plays them without a window. Text is parsed
 * into commands, with waits turned into ticks; the runner then hands pointer input to the engine
 * and advances it tick by tick. The fixture's listeners log each mouse event with the tick it
 * arrived on, which is how the tests compare timing between a script, direct calls and a recording
 * played back. The remaining tests cover screenshots, outputs wider than the picture, and the ways
 * a run ends.
 */
#include "reel/app/Engine.h"
#include "reel/app/headless/HeadlessRunner.h"
#include "reel/app/headless/PointerScript.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace reel {
namespace {

constexpr double kTick = 1000.0 / 60;

struct BadScript {
    const char* text;
    const char* why;
};
class PointerScriptErrorTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(PointerScriptErrorTest, IsRefusedWithItsLine) {
    std::string error;
    EXPECT_FALSE(
        PointerScript::parse(std::string("wait 1 ticks\n") + GetParam().text, kTick, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().why), std::string::npos) << error;
}

// The rows part errors that look alike: 1.5 ticks is a number but not whole, while 1e12 ticks is
// whole but longer than a wait may be. The nan row matters because the C library's number parsing
// accepts that word, and a coordinate must still refuse it.
INSTANTIATE_TEST_SUITE_P(
    Lines, PointerScriptErrorTest,
    ::testing::Values(BadScript{"press 1", "two numbers"}, BadScript{"move a b", "two numbers"},
                      BadScript{"release 1 nan", "two numbers"},
                      BadScript{"wait 3 ms later", "count"}, BadScript{"wait -1 ticks", "count"},
                      BadScript{"wait 1.5 ticks", "whole"},
                      BadScript{"wait 2 hours", "unknown unit"},
                      BadScript{"wait 1e12 ticks", "too long"}, BadScript{"screenshot", "file"},
                      BadScript{"jump 1 2", "unknown command"}),
    kh::test::numberedCaseNameBy(&BadScript::why));

TEST(PointerScriptTest, ParsesCommandsCommentsAndRoundsMillisecondsUp) {
    const auto script = PointerScript::parse(
        "# a drag\n\npress 10 20\nmove 30.5 40   # halfway\nwait 100 ms\nwait 2 ticks\n"
        "release 50 60\nscreenshot out.png\n",
        kTick);
    ASSERT_TRUE(script);
    ASSERT_EQ(script->commands.size(), 6u);
    EXPECT_EQ(script->commands[0].kind, ScriptCommand::Kind::Press);
    EXPECT_DOUBLE_EQ(script->commands[1].x, 30.5);
    EXPECT_EQ(script->commands[2].ticks, 6);  // 100 ms is 6 ticks of 16.7 ms
    EXPECT_EQ(script->commands[3].ticks, 2);
    EXPECT_EQ(script->commands[5].file, "out.png");
    EXPECT_EQ(script->commands[5].line, 8);
    // 50 ms is 3 ticks of 1000/60 ms, so rounding up must not turn a tiny floating point remainder
    // into a fourth tick.
    EXPECT_EQ(PointerScript::parse("wait 50 ms", kTick)->commands[0].ticks, 3);
}

TEST(PointerScriptTest, AMissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(PointerScript::load("/nonexistent/script.txt", kTick, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// Puts one red square at the stage's top left corner, 100 units a side, and logs what the pointer
// does to it. An entry reads as type, whole stage x, tick count, for example "mouseDown 10 1". The
// tests must keep their pointer positions inside the square for its listeners to hear them.
class HeadlessRunnerTest : public ::testing::Test {
  protected:
    Engine engine;
    std::vector<std::string> log;

    void SetUp() override {
        auto target = std::make_shared<Sprite>();
        target->graphics().beginFill(0xFF0000);
        target->graphics().drawRect(0, 0, 100, 100);
        engine.stage().addChild(target);
        for (const char* type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_MOVE,
                                 MouseEvent::MOUSE_UP, MouseEvent::CLICK}) {
            target->addEventListener(type, [this](Event& e) {
                // The cast holds because this listener is added for mouse event types only.
                auto& m = static_cast<MouseEvent&>(e);
                log.push_back(e.type() + " " + std::to_string(static_cast<int>(m.stageX)) + " " +
                              std::to_string(engine.loop().tickCount()));
            });
        }
    }
};

TEST_F(HeadlessRunnerTest, ScriptDrivesThePointerTickByTick) {
    HeadlessRunner runner(engine);
    const auto script = PointerScript::parse(
        "press 10 10\nwait 2 ticks\nmove 50 10\nwait 1 ticks\nrelease 60 10\nwait 100 ms\n", kTick);
    ASSERT_TRUE(script);
    ASSERT_TRUE(runner.runScript(*script));
    // The waits alone advance the game: 2 + 1 + 6 ticks, with 100 ms counted as 6. Pointer
    // commands take no tick of their own.
    EXPECT_EQ(engine.loop().tickCount(), 9u);
    EXPECT_DOUBLE_EQ(engine.clock().nowMs(), 9 * kTick);
    // Input is delivered in the tick that follows it, so a press before any tick is logged at 1,
    // the move after two ticks at 3 and the release after three at 4. The click follows the
    // release in the same tick.
    EXPECT_EQ(log, (std::vector<std::string>{"mouseDown 10 1", "mouseMove 50 3", "mouseUp 60 4",
                                             "click 60 4"}));
}

// Input played by code is written as a script that plays the same input at the same
// ticks again (a play found headless, replayed in a window).
TEST_F(HeadlessRunnerTest, RecordedInputPlaysBackAtTheSameTicks) {
    std::ostringstream recorded;
    {
        HeadlessRunner runner(engine);
        runner.step(3);
        // Recording starts 3 ticks in, and the script counts its waits from here, so those first
        // ticks must not appear in it.
        runner.recordInput(&recorded);
        runner.step(2);
        runner.pointerDown(10.25, 10);
        runner.step(1);
        runner.pointerMove(50.5, 12.125);
        runner.step(3);
        runner.pointerUp(60, 10);
        runner.step(4);
        // Ending the recording also closes the last wait: the 4 ticks since the release are
        // written, the 5 that follow are not.
        runner.recordInput(nullptr);
        runner.step(5);
    }
    EXPECT_EQ(recorded.str(),
              "wait 2\npress 10.25 10\nwait 1\nmove 50.5 12.125\nwait 3\nrelease 60 10\nwait 4\n");
    // A copy, because the log is cleared and filled again by the replay.
    const std::vector<std::string> live = log;

    // A fresh engine starts its tick count at zero, which is why the listeners below add the 3
    // ticks that ran before the recording. The press then lands on tick 6 in both logs: 3 + 2 + 1
    // live, 3 + 3 replayed.
    Engine again;
    log.clear();
    auto target = std::make_shared<Sprite>();
    target->graphics().beginFill(0xFF0000);
    target->graphics().drawRect(0, 0, 100, 100);
    again.stage().addChild(target);
    for (const char* type :
         {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_UP}) {
        target->addEventListener(type, [&](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            // Ticks counted from where the recording began (3 ticks in).
            log.push_back(e.type() + " " + std::to_string(static_cast<int>(m.stageX)) + " " +
                          std::to_string(again.loop().tickCount() + 3));
        });
    }
    const auto script = PointerScript::parse(recorded.str(), kTick);
    ASSERT_TRUE(script);
    HeadlessRunner replay(again);
    ASSERT_TRUE(replay.runScript(*script));
    std::vector<std::string> pointerOnly;
    // The replay's square has no click listener, so the clicks of the live log are left out before
    // comparing. A match at position 0 makes this a test of how the entry begins.
    for (const std::string& line : live)
        if (line.rfind("click", 0) != 0) pointerOnly.push_back(line);
    EXPECT_EQ(log, pointerOnly);
}

TEST_F(HeadlessRunnerTest, ScreenshotsNeedARendererAndWritePngs) {
    // No renderer is given, so the runner can play input but has no picture to save, and must say
    // so in its error.
    HeadlessRunner blind(engine);
    std::string error;
    EXPECT_FALSE(blind.screenshot(::testing::TempDir() + "/x.png", &error));
    EXPECT_NE(error.find("renderer"), std::string::npos);

    RendererOptions o;
    o.width = 75;
    o.height = 102;
    HeadlessRunner runner(engine, createRenderer(o));
    const std::string path = ::testing::TempDir() + "/headless-shot.png";
    const auto script = PointerScript::parse("wait 1 ticks\nscreenshot " + path + "\n", kTick);
    ASSERT_TRUE(runner.runScript(*script, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good());
    std::remove(path.c_str());
    const auto frame = runner.capture();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 75);
    // Pixels hold alpha in the top byte, so the fill 0xFF0000 reads back as opaque red.
    EXPECT_EQ(frame->at(5, 5), 0xFFFF0000u);  // the red square's corner

    // The script itself parses; the missing folder shows only when the command runs, and the
    // runner's error still names the script line.
    const auto bad = PointerScript::parse("screenshot /nonexistent-dir/a.png\n", kTick);
    EXPECT_FALSE(runner.runScript(*bad, &error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

// An output wider than tall: the upright picture stands in the middle, the sides carry
// its edge columns on, row by row (the red square's rows red on the left).
TEST_F(HeadlessRunnerTest, AWideOutputShowsTheUprightPictureInItsMiddle) {
    RendererOptions o;
    o.width = 75;
    o.height = 102;
    HeadlessSettings s;
    s.outputWidth = 200;
    s.outputHeight = 102;
    HeadlessRunner runner(engine, createRenderer(o), s);
    runner.step(1);
    const auto frame = runner.capture();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width, 200);
    ASSERT_EQ(frame->height, 102);
    // Whole division puts the odd column on the right: 125 spare columns give 62 on the left and
    // 63 on the right, where the side starts at column 137.
    const int x0 = (200 - 75) / 2;
    // A second renderer of the same size draws the same stage, giving the expected picture without
    // the widening under test.
    auto drawn = createRenderer(o);
    drawn->render(engine.stage());
    const Image picture = drawn->frameImage();
    // The first and last rows catch errors at the borders; rows 5 and 50 lie inside and below the
    // red square.
    for (int y : {0, 5, 50, 101}) {
        for (int x = 0; x < x0; ++x) ASSERT_EQ(frame->at(x, y), picture.at(0, y)) << x << "," << y;
        for (int x = 0; x < 75; ++x)
            ASSERT_EQ(frame->at(x0 + x, y), picture.at(x, y)) << x << "," << y;
        for (int x = x0 + 75; x < 200; ++x)
            ASSERT_EQ(frame->at(x, y), picture.at(74, y)) << x << "," << y;
    }
    EXPECT_EQ(frame->at(0, 5), 0xFFFF0000u);
    EXPECT_NE(frame->at(0, 50), 0xFFFF0000u);
}

TEST_F(HeadlessRunnerTest, RunStepsTheConfiguredTicksOrStopsOnQuit) {
    HeadlessSettings s;
    s.ticks = 1000;
    HeadlessRunner runner(engine, nullptr, s);
    EXPECT_EQ(runner.run(), 0);
    EXPECT_EQ(engine.loop().tickCount(), 1000u);
    // Added after the first run, so it sees only the later ticks. The quit is asked for during
    // tick 1005, and that tick still counts, but none of the other 95 may start.
    engine.loop().addHook(Loop::Phase::Display, [&](double) {
        if (engine.loop().tickCount() == 1005) runner.requestQuit();
    });
    runner.step(100);
    EXPECT_EQ(engine.loop().tickCount(), 1005u);
}

}  // namespace
}  // namespace reel
