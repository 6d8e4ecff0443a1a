#pragma once

#include "reel/core/Clock.h"
#include "reel/core/Scheduler.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace reel {

// The one thread's loop. A tick runs, in this order:
//   1. Input      pointer events gathered since the last tick,
//   2. posted     work handed over by worker threads (and host callbacks),
//   3. timers     every timer and delay that is due,
//   4. Tweens     every running tween,
//   5. Display    the display tree: clips advance one frame, then enter-frame
//                 listeners, then the actions of frames just reached, then exit-frame
//                 listeners (a cleaning spot reports its progress on enter-frame and its
//                 last-frame action runs after that report, in the same tick).
// The runners own the clock and advance it one tick before each call of tick().
class Loop {
  public:
    enum class Phase { Input, Tweens, Display };
    using Hook = std::function<void(double nowMs)>;
    using HookId = std::uint64_t;

    explicit Loop(const Clock& clock) : clock_(clock), scheduler_(clock) {}
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    const Clock& clock() const { return clock_; }
    double nowMs() const { return clock_.nowMs(); }
    Scheduler& scheduler() { return scheduler_; }

    // Hands work to the loop from any thread; it runs on the loop's thread at the next
    // tick, in the order posted.
    void post(std::function<void()> task);
    std::size_t postedCount() const;

    HookId addHook(Phase phase, Hook hook);
    void removeHook(HookId id);

    void tick();
    std::uint64_t tickCount() const { return ticks_; }

  private:
    struct HookSlot {
        HookId id;
        Phase phase;
        Hook hook;
    };
    void runPhase(Phase phase, double now);

    const Clock& clock_;
    Scheduler scheduler_;
    std::vector<HookSlot> hooks_;
    HookId nextHook_ = 1;
    mutable std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::uint64_t ticks_ = 0;
};

}  // namespace reel
