/*
 * Drives the scheduler and the timers built on it with a virtual clock, in steps of one 60 Hz
 * frame. Work falls due only when the clock has been advanced and runDue is called, which tick()
 * does in that order. Delays are chosen against the step of about 16.7 ms, which decides what
 * shares a pass.
 */
#include "reel/core/Scheduler.h"
#include "reel/core/Timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace reel {
namespace {

constexpr double kTickMs = 1000.0 / 60.0;

class SchedulerTest : public ::testing::Test {
  protected:
    VirtualClock clock;
    Scheduler scheduler{clock};

    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.advance(kTickMs);
            scheduler.runDue();
        }
    }
};

TEST_F(SchedulerTest, RunsInDueOrderThenSchedulingOrder) {
    std::vector<int> order;
    scheduler.after(30, [&] { order.push_back(3); });
    scheduler.after(10, [&] { order.push_back(1); });
    scheduler.after(10, [&] { order.push_back(2); });
    // The first tick reaches 16.7 ms and runs both 10 ms tasks; the second reaches 33.3 ms and
    // runs the 30 ms one.
    tick(2);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(SchedulerTest, WorkScheduledWhileRunningWaitsForNextTick) {
    int runs = 0;
    scheduler.after(0, [&] {
        ++runs;
        scheduler.after(0, [&] { ++runs; });
    });
    tick();
    EXPECT_EQ(runs, 1);
    tick();
    EXPECT_EQ(runs, 2);
}

TEST_F(SchedulerTest, CancelFromAnEarlierTaskInTheSamePass) {
    bool ran = false;
    TaskId second = 0;
    // Both tasks are due in the same 16.7 ms tick, so the cancel must take effect within a pass
    // already under way. The id is captured by reference because it is assigned afterwards.
    scheduler.after(5, [&] { scheduler.cancel(second); });
    second = scheduler.after(6, [&] { ran = true; });
    tick();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(scheduler.cancel(second));
}

TEST_F(SchedulerTest, TimerWithLimitFiresThatManyTimesThenCompletes) {
    Timer timer(scheduler, 100, 100);
    int ticks = 0, completes = 0;
    timer.addEventListener(Timer::TIMER, [&](Event&) { ++ticks; });
    timer.addEventListener(Timer::TIMER_COMPLETE, [&](Event&) { ++completes; });
    timer.start();
    // 100 ticks of 100 ms: about ten seconds of game time.
    tick(5 * 60);
    // 300 frames are 5000 ms, or 50 periods of 100 ms. The next 360 pass the ten-second mark,
    // where the limit of 100 holds the count.
    EXPECT_EQ(ticks, 50);
    tick(6 * 60);
    EXPECT_EQ(ticks, 100);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(timer.running());
    timer.start();
    tick(60);
    EXPECT_EQ(ticks, 100) << "a finished timer does not start again before reset";
}

TEST_F(SchedulerTest, TimerFiresAtMostOncePerTickAndSkipsMissedPeriods) {
    // More than one 5 ms period passes in each frame, yet each pass fires once. The jump of 1000
    // ms also adds just one.
    Timer timer(scheduler, 5);
    int ticks = 0;
    timer.addEventListener(Timer::TIMER, [&](Event&) { ++ticks; });
    timer.start();
    tick(10);
    EXPECT_EQ(ticks, 10);
    clock.advance(1000);
    scheduler.runDue();
    EXPECT_EQ(ticks, 11);
}

TEST_F(SchedulerTest, StopResetAndRestartFromAListener) {
    Timer timer(scheduler, 100);
    int ticks = 0;
    timer.addEventListener(Timer::TIMER, [&](Event&) {
        // Resets the Timer itself: it stops and its count returns to zero, leaving nothing
        // pending.
        if (++ticks == 2) timer.reset();
    });
    timer.start();
    tick(60);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(timer.currentCount(), 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    timer.start();
    tick(7);  // 116 ms
    EXPECT_EQ(ticks, 3);
}

TEST_F(SchedulerTest, TimerDestroyedByItsOwnListener) {
    auto timer = std::make_unique<Timer>(scheduler, 50, 3);
    int ticks = 0;
    timer->addEventListener(Timer::TIMER, [&](Event&) {
        ++ticks;
        // Here reset() belongs to the unique_ptr and destroys the timer inside its own dispatch.
        // Two of its three firings were still to come, and they must not stay scheduled.
        timer.reset();
    });
    timer->start();
    tick(60);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

}  // namespace
}  // namespace reel
