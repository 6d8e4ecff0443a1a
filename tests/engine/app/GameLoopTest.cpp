/*
 * Checks how a game loop turns elapsed wall time into engine ticks of 10 ms. The tests build a
 * fresh engine and loop, because both carry state from one call to the next: the time still owed,
 * the tick totals and the pause. Each table row feeds several steps to one loop, so the expected
 * count of a step depends on the steps before it. The later tests mix in a limit per call, ticks
 * asked for directly, and pausing.
 */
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
    // How early a tick may run.
    double earlyMs = 0;
};

class GameLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(GameLoopTest, RunsTheTicksWallTimeOwes) {
    Engine engine({.stageWidth = 375, .stageHeight = 512, .ticksPerSecond = 100});
    const LoopCase& c = GetParam();
    GameLoop loop(engine, {.earlyMs = c.earlyMs});
    // The loop below indexes both lists with one counter, so a row with lists of unequal length
    // stops here.
    ASSERT_EQ(c.elapsedMs.size(), c.ticks.size());
    int total = 0;
    for (std::size_t i = 0; i < c.elapsedMs.size(); ++i) {
        EXPECT_EQ(loop.step(c.elapsedMs[i]), c.ticks[i]) << "step " << i;
        total += c.ticks[i];
    }
    EXPECT_EQ(loop.ticksRun(), total);
    EXPECT_EQ(engine.loop().tickCount(), static_cast<std::uint64_t>(total));
}

// With 5 ms allowed early, the first step of 6 ms runs a tick and leaves the loop 4 ms ahead; the
// next 6 ms brings it to only 2 ms owed, too little even with the allowance. An allowance of 20
// counts as 5, half a tick.
INSTANTIATE_TEST_SUITE_P(
    WallTimes, GameLoopTest,
    ::testing::Values(
        LoopCase{"first_tick_at_once", {0, 0}, {1, 0}},
        LoopCase{"steady", {0, 10, 10, 10}, {1, 1, 1, 1}},
        LoopCase{"fractions_add_up", {0, 4, 4, 4}, {1, 0, 0, 1}},
        LoopCase{"stall_catches_up_five_at_most", {0, 1000, 10}, {1, 5, 1}},
        LoopCase{"clock_going_back_owes_nothing", {0, -50, 10}, {1, 0, 1}},
        LoopCase{"jitter_skips_and_doubles", {0, 9.5, 10.5, 9.5, 10.5}, {1, 0, 2, 0, 2}},
        LoopCase{"early_ticks_absorb_jitter", {0, 9.5, 10.5, 9.5, 10.5}, {1, 1, 1, 1, 1}, 5},
        LoopCase{"early_never_runs_ahead_of_the_clock", {0, 6, 6, 6, 6}, {1, 1, 0, 1, 0}, 5},
        LoopCase{"early_at_most_half_a_tick", {0, 5, 4, 6}, {1, 1, 0, 1}, 20}),
    [](const ::testing::TestParamInfo<LoopCase>& p) { return std::string(p.param.name); });

TEST(GameLoopLimitTest, RunsNoMoreThanTheLimitAndKeepsTheRestOwed) {
    Engine engine({.stageWidth = 375, .stageHeight = 512, .ticksPerSecond = 100});
    GameLoop loop(engine);
    EXPECT_EQ(loop.step(40, 2), 2);
    // The first tick and the 40 ms make five owed; two ran above, so three are left without any
    // new time.
    EXPECT_EQ(loop.step(0), 3);
    EXPECT_DOUBLE_EQ(loop.msUntilNextTick(), 10);
}

TEST(GameLoopRunTicksTest, RunsWhatIsAskedWhateverIsOwedAndKeepsTheOwedTime) {
    Engine engine({.stageWidth = 375, .stageHeight = 512, .ticksPerSecond = 100});
    GameLoop loop(engine);
    EXPECT_EQ(loop.runTicks(7), 7);
    EXPECT_EQ(loop.step(0), 1) << "the first tick owed is still owed";
    EXPECT_EQ(loop.ticksRun(), 8);
    EXPECT_EQ(engine.loop().tickCount(), 8u);
    engine.pause();
    EXPECT_EQ(loop.runTicks(3), 0) << "a paused game runs no ticks";
    EXPECT_EQ(engine.loop().tickCount(), 8u);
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
