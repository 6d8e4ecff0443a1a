#pragma once

#include "reel/app/Pointer.h"
#include "reel/core/Clock.h"
#include "reel/core/Loop.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace reel {

class SoundControl;
class Stage;
class TweenManager;

struct EngineSettings {
    // The design stage, in stage units.
    double stageWidth = 375;
    double stageHeight = 512;
    // Clips advance one frame per tick; tweens and timers read the game clock.
    int ticksPerSecond = 60;
};

// One game's runtime, without globals: the game clock (counting ticks), the loop with
// its phases, the stage, the tweens and a seam for the sound system. Runners feed it
// pointer input and call step() once per tick.
class Engine {
  public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineSettings& settings() const { return settings_; }
    // Milliseconds of game time per tick.
    double tickMs() const { return tickMs_; }

    VirtualClock& clock() { return clock_; }
    Loop& loop() { return loop_; }
    Stage& stage() { return *stage_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    TweenManager& tweens() { return *tweens_; }

    // The sound system, if any (not owned); it is paused and resumed with the game.
    void setSound(SoundControl* sound) { sound_ = sound; }
    SoundControl* sound() const { return sound_; }

    // Pointer input in stage coordinates, delivered at the next tick's input phase in
    // the order given (a cancel ends the press where it is).
    void pointer(const Pointer& p);
    void pointerDown(double x, double y) { pointer({Pointer::Phase::Down, {x, y}}); }
    void pointerMove(double x, double y) { pointer({Pointer::Phase::Move, {x, y}}); }
    void pointerUp(double x, double y) { pointer({Pointer::Phase::Up, {x, y}}); }

    // One tick: the clock moves on by one tick, then the loop runs. Nothing happens
    // while paused.
    void step();

    // Game time, in ms, during which ticks would change nothing on show: no input waits,
    // nothing was posted, nothing on the stage needs a tick, no tween changes what shows
    // (TweenManager::quietMs), and the next timer or tween start or end is that far off
    // (infinity when there is none). Zero when ticks are needed.
    double idleMs();
    // Moves the clock on by `ticks` ticks without running them: only for ticks within
    // idleMs(), which would have done nothing.
    void skipIdleTicks(std::int64_t ticks);

    // While paused the clock, timers, tweens and clips stand still (no ticks run) and
    // the sound system is paused; resume() carries on where they were.
    void pause();
    void resume();
    bool paused() const { return paused_; }

  private:
    void deliverInput();

    EngineSettings settings_;
    double tickMs_;
    VirtualClock clock_;
    Loop loop_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<TweenManager> tweens_;
    SoundControl* sound_ = nullptr;
    std::vector<Pointer> input_;
    bool paused_ = false;
};

}  // namespace reel
