/*
 * Keeps one-shot tasks in an unsorted list and runs those that are due. runDue() first takes a
 * sorted snapshot of ids, then looks each one up again, so tasks may freely schedule, move or
 * cancel others while it runs.
 */
#include "reel/core/Scheduler.h"

#include <algorithm>

namespace reel {

TaskId Scheduler::after(double delayMs, std::function<void()> task) {
    return at(nowMs() + std::max(0.0, delayMs), std::move(task));
}

TaskId Scheduler::at(double dueMs, std::function<void()> task) {
    Slot slot;
    slot.id = nextId_++;
    slot.due = dueMs;
    slot.order = nextOrder_++;
    slot.task = std::move(task);
    slots_.push_back(std::move(slot));
    return slots_.back().id;
}

bool Scheduler::reschedule(TaskId id, double dueMs) {
    for (Slot& s : slots_) {
        if (s.id == id) {
            s.due = dueMs;
            // A fresh order puts the task behind others with the same due time, and lets a
            // runDue() in progress see that it was moved.
            s.order = nextOrder_++;
            return true;
        }
    }
    return false;
}

bool Scheduler::cancel(TaskId id) {
    auto it =
        std::find_if(slots_.begin(), slots_.end(), [id](const Slot& s) { return s.id == id; });
    if (it == slots_.end()) return false;
    slots_.erase(it);
    return true;
}

bool Scheduler::pending(TaskId id) const {
    return std::any_of(slots_.begin(), slots_.end(), [id](const Slot& s) { return s.id == id; });
}

void Scheduler::runDue() {
    const double now = nowMs();
    struct Due {
        TaskId id;
        double due;
        std::uint64_t order;
    };
    std::vector<Due> due;
    for (const Slot& s : slots_) {
        if (s.due <= now) due.push_back({s.id, s.due, s.order});
    }
    if (due.empty()) return;
    // Due 5 with order 3 runs before due 5 with order 7.
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (const Due& d : due) {
        // A task run earlier in this pass may have cancelled or moved this one.
        auto it =
            std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.id == d.id; });
        if (it == slots_.end() || it->order != d.order) continue;
        // Taken out before the call, because the task may grow slots_ and invalidate the iterator.
        // During its own run the id is no longer pending.
        std::function<void()> task = std::move(it->task);
        slots_.erase(it);
        task();
    }
}

}  // namespace reel
