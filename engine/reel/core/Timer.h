#pragma once

#include "reel/core/EventDispatcher.h"
#include "reel/core/Scheduler.h"

#include <memory>

namespace reel {

// A repeating timer: fires "timer" every `delayMs` while running, at most once a tick,
// and after `repeatCount` firings (0: no limit) stops and fires "timerComplete".
class Timer : public EventDispatcher {
  public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";

    Timer(Scheduler& scheduler, double delayMs, int repeatCount = 0);
    ~Timer() override;

    void start();
    // Stops where it is; start() goes on counting.
    void stop();
    // Stops and sets the count back to zero.
    void reset();

    bool running() const { return task_ != 0; }
    int currentCount() const { return count_; }
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int n) { repeatCount_ = n; }
    double delay() const { return delayMs_; }
    void setDelay(double ms);

  private:
    void fire();

    Scheduler& scheduler_;
    double delayMs_;
    int repeatCount_;
    int count_ = 0;
    double due_ = 0;
    TaskId task_ = 0;
    // Cleared when the timer dies, so a firing can tell that a listener destroyed it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace reel
