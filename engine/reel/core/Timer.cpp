#include "reel/core/Timer.h"

#include <algorithm>

namespace reel {

namespace {
// The shortest period a timer accepts, in milliseconds: a zero period would fire at
// every tick with no time passing, which callers never mean.
constexpr double kMinDelayMs = 1.0;
}  // namespace

Timer::Timer(Scheduler& scheduler, double delayMs, int repeatCount)
    : scheduler_(scheduler), delayMs_(std::max(kMinDelayMs, delayMs)), repeatCount_(repeatCount) {}

Timer::~Timer() {
    *alive_ = false;
    stop();
}

void Timer::start() {
    if (running()) return;
    if (repeatCount_ > 0 && count_ >= repeatCount_) return;
    due_ = scheduler_.nowMs() + delayMs_;
    task_ = scheduler_.at(due_, [this] { fire(); });
}

void Timer::stop() {
    if (!running()) return;
    scheduler_.cancel(task_);
    task_ = 0;
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::setDelay(double ms) {
    delayMs_ = std::max(kMinDelayMs, ms);
    if (running()) {
        due_ = scheduler_.nowMs() + delayMs_;
        scheduler_.reschedule(task_, due_);
    }
}

void Timer::fire() {
    // The scheduler has dropped the task that called us; take the next one out first so
    // that a listener's stop() or reset() is final.
    const double now = scheduler_.nowMs();
    due_ += delayMs_;
    // Missed periods are skipped, not fired in a burst.
    if (due_ <= now) due_ = now + delayMs_;
    task_ = scheduler_.at(due_, [this] { fire(); });
    ++count_;
    const TaskId mine = task_;
    const std::shared_ptr<bool> alive = alive_;
    dispatchEvent(TIMER);
    if (!*alive || task_ != mine) return;  // stopped, reset or restarted by a listener
    if (repeatCount_ > 0 && count_ >= repeatCount_) {
        stop();
        dispatchEvent(TIMER_COMPLETE);
    }
}

}  // namespace reel
