#pragma once

#include "reel/core/Animatable.h"
#include "reel/core/Clock.h"
#include "reel/tween/Easing.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace reel {

struct TweenField {
    std::string name;
    double value = 0;
};

struct TweenOptions {
    double delay = 0;  // seconds
    Easing ease = ease::quadOut;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

using TweenId = std::uint64_t;

// Runs tweens of named numeric fields of Animatable objects, by the game clock. One
// instance per game, ticked by the loop's Tweens phase. Targets are held weakly: a
// target that dies mid-tween ends its tweens silently.
//
// Overwrite: when a tween starts (after its delay) it takes each of its fields over
// from every running tween of the same target, so tweens queued with delays on one
// field run one after another, and tweens of different fields run side by side. A
// tween left with no field ends without its onComplete. In a tick, running tweens move
// before waiting ones start, so a queued tween starts from the value its predecessor
// left at the end of that tick.
//
// Tweens follow their object, not the display tree: an object off the stage (not yet
// added, or taken off) goes on tweening; only its death ends its tweens.
class TweenManager {
  public:
    explicit TweenManager(const Clock& clock) : clock_(clock) {}
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Tweens `fields` of `target` to the given values over `duration` seconds. Start
    // values are read when the tween starts. Throws std::invalid_argument for a dead
    // target, a field the target does not have or a value that is not finite.
    TweenId to(std::weak_ptr<Animatable> target, double duration, std::vector<TweenField> fields,
               TweenOptions options = {});
    // Sets the fields to the given values now and tweens them back to where they were.
    TweenId from(std::weak_ptr<Animatable> target, double duration, std::vector<TweenField> fields,
                 TweenOptions options = {});

    // Ends one tween; with jumpToEnd its fields take their end values and its
    // onComplete runs. False when no such tween runs.
    bool kill(TweenId id, bool jumpToEnd = false);
    // Ends every tween of `target` (waiting ones too), in the order they were made.
    void killTweensOf(const Animatable* target, bool jumpToEnd = false);
    void killAll();
    // Whether a tween of `target` runs or waits for its delay.
    bool isTweening(const Animatable* target) const;
    std::size_t count() const;
    // Game time from `nowMs` during which ticks change nothing the tweens show: a tween
    // waiting for its delay changes nothing before it starts, and one whose target shows
    // nothing (Animatable::showsChanges) and that has no onUpdate nothing before it ends
    // (its onComplete runs then). 0 when a tween changes something on show; infinity
    // when none runs.
    double quietMs(double nowMs) const;

    // Advances every tween to the clock's time (Loop::Phase::Tweens). Tweens made by
    // callbacks during a tick are first advanced at the next tick.
    void tick();
    void tick(double nowMs);

  private:
    struct Field {
        std::string name;
        double from = 0;
        double to = 0;
        bool active = true;
    };
    struct Tween {
        TweenId id = 0;
        std::weak_ptr<Animatable> target;
        const Animatable* key = nullptr;
        std::vector<Field> fields;
        double startMs = 0;
        double durationMs = 0;
        Easing ease = ease::quadOut;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
        // A from-tween knows its start values when it is made.
        bool fixedStart = false;
        bool started = false;
        bool dead = false;
    };

    TweenId add(std::weak_ptr<Animatable> target, double duration, std::vector<TweenField> fields,
                TweenOptions options, bool fromTween);
    void start(Tween& tween, Animatable& target);
    // One tick of one tween: starts it when due, moves its fields, runs its callbacks.
    void advance(Tween& tween, double nowMs);
    void finish(const std::vector<Tween*>& doomed, bool jumpToEnd);
    void sweep();

    const Clock& clock_;
    std::vector<std::unique_ptr<Tween>> tweens_;
    TweenId nextId_ = 1;
    int ticking_ = 0;
};

}  // namespace reel
