/*
 * Measures elapsed time without its pauses: started at 0, paused from 100 to 150 ms and read at
 * 200, the clock shows 150.
 */
#include "reel/core/Clock.h"

namespace reel {

double RealClock::nowMs() const {
    TimePoint at = paused_ ? pausedAt_ : std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(at - start_ - pausedTotal_).count();
}

void RealClock::pause() {
    if (paused_) return;
    pausedAt_ = std::chrono::steady_clock::now();
    paused_ = true;
}

void RealClock::resume() {
    if (!paused_) return;
    pausedTotal_ += std::chrono::steady_clock::now() - pausedAt_;
    paused_ = false;
}

}  // namespace reel
