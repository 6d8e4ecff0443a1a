#include "reel/app/GameLoop.h"

#include "reel/app/Engine.h"

#include <algorithm>
#include <cmath>

namespace reel {

GameLoop::GameLoop(Engine& engine, GameLoopOptions options)
    : engine_(engine), options_(options), tickMs_(engine.tickMs()), owedMs_(engine.tickMs()) {
    // Earlier than a whole tick would run ticks ahead of time for ever.
    options_.earlyMs = std::clamp(options_.earlyMs, 0.0, tickMs_ * 0.5);
}

int GameLoop::step(double elapsedMs, std::int64_t limit) {
    if (engine_.paused()) {
        // Nothing moves while paused, and nothing is owed when it comes back.
        owedMs_ = 0;
        return 0;
    }
    owedMs_ = std::min(owedMs_ + std::max(elapsedMs, 0.0), tickMs_ * kMaxCatchUpTicks);
    int ran = 0;
    while (owedMs_ >= tickMs_ - options_.earlyMs && (limit <= 0 || ran < limit)) {
        owedMs_ -= tickMs_;
        engine_.step();
        ++ran;
    }
    ticks_ += ran;
    return ran;
}

std::int64_t GameLoop::runTicks(std::int64_t ticks) {
    std::int64_t ran = 0;
    for (; ran < ticks && !engine_.paused(); ++ran) engine_.step();
    ticks_ += ran;
    return ran;
}

std::int64_t GameLoop::skipIdle(double sleptMs, double idleMs, bool woken) {
    const double passed = owedMs_ + std::max(sleptMs, 0.0);
    const auto skipped = std::max<std::int64_t>(
        static_cast<std::int64_t>(std::floor(std::min(passed, idleMs - tickMs_) / tickMs_)), 0);
    engine_.skipIdleTicks(skipped);
    ticks_ += skipped;
    owedMs_ = std::min(passed - static_cast<double>(skipped) * tickMs_, tickMs_ * kMaxCatchUpTicks);
    // Input is answered at once, not at the end of the tick it arrived in.
    if (woken) owedMs_ = std::max(owedMs_, tickMs_);
    return skipped;
}

double GameLoop::msUntilNextTick() const {
    return std::max(tickMs_ - options_.earlyMs - owedMs_, 0.0);
}

}  // namespace reel
