#pragma once

#include <chrono>

namespace reel {

// The game clock: milliseconds since the game started. Tween, timer and clip code reads
// time only from here, never from the wall.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double nowMs() const = 0;
};

// A clock that moves only when told: tests and the headless runner advance it exactly
// one tick per step; the window runner advances it by the fixed tick too.
class VirtualClock final : public Clock {
  public:
    double nowMs() const override { return now_; }
    void advance(double ms) {
        if (ms > 0) now_ += ms;
    }
    void set(double ms) { now_ = ms; }

  private:
    double now_ = 0;
};

// The wall's monotonic time since construction, with pause and resume: while paused
// the game clock stands still.
class RealClock final : public Clock {
  public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    double nowMs() const override;
    void pause();
    void resume();
    bool paused() const { return paused_; }

  private:
    using TimePoint = std::chrono::steady_clock::time_point;
    TimePoint start_;
    TimePoint pausedAt_{};
    std::chrono::steady_clock::duration pausedTotal_{};
    bool paused_ = false;
};

}  // namespace reel
