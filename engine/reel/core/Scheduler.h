#pragma once

#include "reel/core/Clock.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace reel {

using TaskId = std::uint64_t;

// Work due at a time of the game clock. The loop runs what is due once per tick, in
// order of due time and then of scheduling; work scheduled while due work runs waits
// for the next tick, even when it is already due.
class Scheduler {
  public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    double nowMs() const { return clock_.nowMs(); }

    // Runs `task` once, `delayMs` from now. Ids start at one so that zero means none.
    TaskId after(double delayMs, std::function<void()> task);
    TaskId at(double dueMs, std::function<void()> task);
    // Moves a pending task to a new due time; false when it is no longer pending.
    bool reschedule(TaskId id, double dueMs);
    bool cancel(TaskId id);
    bool pending(TaskId id) const;
    std::size_t pendingCount() const { return slots_.size(); }

    // Runs every task due by now. Called by the loop.
    void runDue();

  private:
    struct Slot {
        TaskId id = 0;
        double due = 0;
        std::uint64_t order = 0;
        std::function<void()> task;
    };

    const Clock& clock_;
    std::vector<Slot> slots_;
    TaskId nextId_ = 1;
    std::uint64_t nextOrder_ = 1;
};

}  // namespace reel
