#include "reel/app/GameLoop.h"

#include "reel/app/Engine.h"

#include <algorithm>

namespace reel {

GameLoop::GameLoop(Engine& engine)
    : engine_(engine), tickMs_(engine.tickMs()), owedMs_(engine.tickMs()) {}

int GameLoop::step(double elapsedMs, std::int64_t limit) {
    if (engine_.paused()) {
        // Nothing moves while paused, and nothing is owed when it comes back.
        owedMs_ = 0;
        return 0;
    }
    owedMs_ = std::min(owedMs_ + std::max(elapsedMs, 0.0), tickMs_ * kMaxCatchUpTicks);
    int ran = 0;
    while (owedMs_ >= tickMs_ && (limit <= 0 || ran < limit)) {
        owedMs_ -= tickMs_;
        engine_.step();
        ++ran;
    }
    ticks_ += ran;
    return ran;
}

double GameLoop::msUntilNextTick() const {
    return std::max(tickMs_ - owedMs_, 0.0);
}

}  // namespace reel
