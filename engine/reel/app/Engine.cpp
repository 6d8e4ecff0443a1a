/*
 * Drives one game in fixed ticks. Pointer input is queued as it comes; step() moves the clock on
 * and runs the loop, whose hooks deliver that input, advance the tweens and tick the stage.
 * idleMs() and skipIdleTicks() work as a pair, letting a runner pass over ticks that would change
 * nothing.
 */
#include "reel/app/Engine.h"

#include "reel/app/SoundControl.h"
#include "reel/display/Stage.h"
#include "reel/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

namespace reel {

namespace {

// Outside this range a tick rate is a mistake; the default is used instead.
constexpr int kMinTicksPerSecond = 1;
constexpr int kMaxTicksPerSecond = 1000;

EngineSettings checked(EngineSettings s) {
    if (s.ticksPerSecond < kMinTicksPerSecond || s.ticksPerSecond > kMaxTicksPerSecond)
        s.ticksPerSecond = EngineSettings{}.ticksPerSecond;
    // Written as !(x > 0) so that NaN is caught along with zero and negative sizes.
    if (!(s.stageWidth > 0) || !std::isfinite(s.stageWidth)) s.stageWidth = 375;
    if (!(s.stageHeight > 0) || !std::isfinite(s.stageHeight)) s.stageHeight = 512;
    return s;
}

}  // namespace

// tickMs_ is worked out from the checked settings, so the rate cannot be zero here; 60 ticks a
// second give about 16.67 ms.
Engine::Engine(EngineSettings settings)
    : settings_(checked(settings)),
      tickMs_(1000.0 / settings_.ticksPerSecond),
      loop_(clock_),
      stage_(std::make_shared<Stage>(settings_.stageWidth, settings_.stageHeight)),
      tweens_(std::make_unique<TweenManager>(clock_)) {
    loop_.addHook(Loop::Phase::Input, [this](double) { deliverInput(); });
    loop_.addHook(Loop::Phase::Tweens, [this](double now) { tweens_->tick(now); });
    loop_.addHook(Loop::Phase::Display, [this](double) { stage_->tick(); });
}

Engine::~Engine() = default;

void Engine::pointer(const Pointer& p) {
    // A NaN or infinite position is dropped before it can reach the stage.
    if (!std::isfinite(p.at.x) || !std::isfinite(p.at.y)) return;
    input_.push_back(p);
}

void Engine::deliverInput() {
    // Handlers may queue more input: that waits for the next tick.
    std::vector<Pointer> input;
    input.swap(input_);
    for (const Pointer& p : input) {
        switch (p.phase) {
            case Pointer::Phase::Down:
                stage_->pointerDown(p.at.x, p.at.y);
                break;
            case Pointer::Phase::Move:
                stage_->pointerMove(p.at.x, p.at.y);
                break;
            case Pointer::Phase::Up:
            case Pointer::Phase::Cancel:
                stage_->pointerUp(p.at.x, p.at.y);
                break;
        }
    }
}

void Engine::step() {
    if (paused_) return;
    // The clock moves first, so the hooks and timers of this tick see its new time.
    clock_.advance(tickMs_);
    loop_.tick();
}

double Engine::idleMs() {
    if (paused_ || !input_.empty() || loop_.postedCount() > 0 || stage_->needsTicks()) return 0;
    const double now = clock_.nowMs();
    // A timer that is already overdue gives a negative distance, which counts as no idle time.
    return std::max(0.0, std::min(loop_.scheduler().nextDueMs() - now, tweens_->quietMs(now)));
}

void Engine::skipIdleTicks(std::int64_t ticks) {
    if (ticks > 0) clock_.advance(static_cast<double>(ticks) * tickMs_);
}

void Engine::pause() {
    // A second pause, such as minimised followed by hidden, does not reach the sound system again.
    if (paused_) return;
    paused_ = true;
    if (sound_) sound_->pauseAll();
}

void Engine::resume() {
    if (!paused_) return;
    paused_ = false;
    if (sound_) sound_->resumeAll();
}

}  // namespace reel
