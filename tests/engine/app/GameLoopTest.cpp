#include "reel/app/Engine.h"
#include "reel/app/GameLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reel {
namespace {

// Wall time handed to the loop, step by step, and the ticks each step must run (the
// engine at 100 ticks a second: 10 ms a tick).
struct LoopCase {
    const char* name;
    std::vector<double> elapsedMs;
    std::vector<int> ticks;
};

class GameLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(GameLoopTest, RunsTheTicksWallTimeOwes) {
    Engine engine({.stageWidth = 375, .stageHeight = 512, .ticksPerSecond = 100});
    GameLoop loop(engine);
    const LoopCase& c = GetParam();
    ASSERT_EQ(c.elapsedMs.size(), c.ticks.size());
    int total = 0;
    for (std::size_t i = 0; i < c.elapsedMs.size(); ++i) {
        EXPECT_EQ(loop.step(c.elapsedMs[i]), c.ticks[i]) << "step " << i;
        total += c.ticks[i];
    }
    EXPECT_EQ(loop.ticksRun(), total);
    EXPECT_EQ(engine.loop().tickCount(), static_cast<std::uint64_t>(total));
}

INSTANTIATE_TEST_SUITE_P(
    WallTimes, GameLoopTest,
    ::testing::Values(LoopCase{"first_tick_at_once", {0, 0}, {1, 0}},
                      LoopCase{"steady", {0, 10, 10, 10}, {1, 1, 1, 1}},
                      LoopCase{"fractions_add_up", {0, 4, 4, 4}, {1, 0, 0, 1}},
                      LoopCase{"stall_catches_up_five_at_most", {0, 1000, 10}, {1, 5, 1}},
                      LoopCase{"clock_going_back_owes_nothing", {0, -50, 10}, {1, 0, 1}}),
    [](const ::testing::TestParamInfo<LoopCase>& p) { return std::string(p.param.name); });

TEST(GameLoopLimitTest, RunsNoMoreThanTheLimitAndKeepsTheRestOwed) {
    Engine engine({.stageWidth = 375, .stageHeight = 512, .ticksPerSecond = 100});
    GameLoop loop(engine);
    EXPECT_EQ(loop.step(40, 2), 2);
    EXPECT_EQ(loop.step(0), 3);
    EXPECT_DOUBLE_EQ(loop.msUntilNextTick(), 10);
}

TEST(GameLoopPauseTest, WhilePausedNothingRunsAndNothingIsOwedAfter) {
    Engine engine({.stageWidth = 375, .stageHeight = 512, .ticksPerSecond = 100});
    GameLoop loop(engine);
    EXPECT_EQ(loop.step(0), 1);
    engine.pause();
    EXPECT_EQ(loop.step(5000), 0);
    engine.resume();
    EXPECT_EQ(loop.step(0), 0) << "the pause is not caught up";
    EXPECT_EQ(loop.step(10), 1);
}

}  // namespace
}  // namespace reel
