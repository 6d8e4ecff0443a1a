/*
 * Drives one tick: input hooks, posted tasks, due timers, then tween and display hooks. Tasks
 * posted from other threads meet the loop in posted_, guarded by postedMutex_; the hook list has
 * no lock and belongs to the loop's thread.
 */
#include "reel/core/Loop.h"

#include <algorithm>

namespace reel {

void Loop::post(std::function<void()> task) {
    // Calling an empty std::function would throw inside tick().
    if (!task) return;
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(task));
}

std::size_t Loop::postedCount() const {
    std::lock_guard lock(postedMutex_);
    return posted_.size();
}

Loop::HookId Loop::addHook(Phase phase, Hook hook) {
    HookId id = nextHook_++;
    hooks_.push_back({id, phase, std::move(hook)});
    return id;
}

void Loop::removeHook(HookId id) {
    std::erase_if(hooks_, [id](const HookSlot& h) { return h.id == id; });
}

void Loop::runPhase(Phase phase, double now) {
    // Hooks may be added or removed by the work they run: walk a copy.
    std::vector<HookSlot> hooks;
    for (const HookSlot& h : hooks_) {
        if (h.phase == phase) hooks.push_back(h);
    }
    for (const HookSlot& h : hooks) {
        // A hook removed earlier in this pass is skipped; one added now waits for the phase's next
        // run.
        bool stillThere = std::any_of(hooks_.begin(), hooks_.end(),
                                      [&](const HookSlot& x) { return x.id == h.id; });
        if (stillThere) h.hook(now);
    }
}

void Loop::tick() {
    ++ticks_;
    const double now = clock_.nowMs();
    runPhase(Phase::Input, now);

    std::vector<std::function<void()>> posted;
    {
        // Swapping keeps the lock short and frees it before tasks run, so a task may itself call
        // post(); that work lands in the next tick.
        std::lock_guard lock(postedMutex_);
        posted.swap(posted_);
    }
    for (auto& task : posted) task();

    scheduler_.runDue();
    runPhase(Phase::Tweens, now);
    runPhase(Phase::Display, now);
}

}  // namespace reel
