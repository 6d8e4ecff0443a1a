/*
 * Checks what one tick of the loop does: which kinds of work run, in what order, and with what
 * time. A virtual clock stands still unless a test advances it, so results do not depend on real
 * time.
 */
#include "reel/core/Loop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace reel {
namespace {

TEST(LoopTest, TickRunsPhasesInTheirFixedOrder) {
    VirtualClock clock;
    Loop loop(clock);
    std::vector<std::string> order;
    // Hooks registered out of order: the phase decides, not registration.
    loop.addHook(Loop::Phase::Display, [&](double) { order.push_back("display"); });
    loop.addHook(Loop::Phase::Tweens, [&](double) { order.push_back("tweens"); });
    loop.addHook(Loop::Phase::Input, [&](double) { order.push_back("input"); });
    // A zero delay is due at once, without moving the clock, so the timer falls into the same tick
    // as the hooks.
    loop.scheduler().after(0, [&] { order.push_back("timer"); });
    loop.post([&] { order.push_back("posted"); });
    loop.tick();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "posted", "timer", "tweens", "display"}));
}

TEST(LoopTest, WorkerThreadsPostInOrder) {
    VirtualClock clock;
    Loop loop(clock);
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) loop.post([&seen, i] { seen.push_back(i); });
    });
    // Joining first makes the count exact and ensures the work runs on the test's thread, where
    // seen needs no lock.
    worker.join();
    EXPECT_EQ(loop.postedCount(), 100u);
    loop.tick();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
}

TEST(LoopTest, HookRemovedByAnEarlierHookDoesNotRun) {
    VirtualClock clock;
    Loop loop(clock);
    int second = 0;
    // Captured by reference, since the hook to remove is registered only after the one that
    // removes it.
    Loop::HookId victim = 0;
    loop.addHook(Loop::Phase::Tweens, [&](double) { loop.removeHook(victim); });
    victim = loop.addHook(Loop::Phase::Tweens, [&](double) { ++second; });
    loop.tick();
    EXPECT_EQ(second, 0);
}

TEST(LoopTest, HooksSeeTheClockOfTheTick) {
    VirtualClock clock;
    Loop loop(clock);
    double seen = -1;
    loop.addHook(Loop::Phase::Display, [&](double now) { seen = now; });
    clock.advance(16.5);
    loop.tick();
    EXPECT_DOUBLE_EQ(seen, 16.5);
    EXPECT_EQ(loop.tickCount(), 1u);
}

}  // namespace
}  // namespace reel
