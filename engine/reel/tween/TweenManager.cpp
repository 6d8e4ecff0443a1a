#include "reel/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace reel {

namespace {

double seconds(double s) {
    return std::isfinite(s) && s > 0 ? s : 0;
}

}  // namespace

TweenId TweenManager::to(std::weak_ptr<Animatable> target, double duration,
                         std::vector<TweenField> fields, TweenOptions options) {
    return add(std::move(target), duration, std::move(fields), std::move(options), false);
}

TweenId TweenManager::from(std::weak_ptr<Animatable> target, double duration,
                           std::vector<TweenField> fields, TweenOptions options) {
    return add(std::move(target), duration, std::move(fields), std::move(options), true);
}

TweenId TweenManager::add(std::weak_ptr<Animatable> target, double duration,
                          std::vector<TweenField> fields, TweenOptions options, bool fromTween) {
    auto alive = target.lock();
    if (!alive) throw std::invalid_argument("tween: the target is gone");
    auto t = std::make_unique<Tween>();
    for (TweenField& f : fields) {
        double current = 0;
        if (!alive->getField(f.name, current))
            throw std::invalid_argument("tween: no field named '" + f.name + "'");
        if (!std::isfinite(f.value))
            throw std::invalid_argument("tween: field '" + f.name + "' is not a finite number");
        // A later entry for the same field wins, as if the first were not given.
        std::erase_if(t->fields, [&](const Field& g) { return g.name == f.name; });
        if (fromTween) {
            t->fields.push_back({std::move(f.name), f.value, current, true});
        } else {
            t->fields.push_back({std::move(f.name), 0, f.value, true});
        }
    }
    t->id = nextId_++;
    t->target = std::move(target);
    t->key = alive.get();
    t->startMs = clock_.nowMs() + seconds(options.delay) * 1000.0;
    t->durationMs = seconds(duration) * 1000.0;
    t->ease = options.ease ? options.ease : ease::quadOut;
    t->onUpdate = std::move(options.onUpdate);
    t->onComplete = std::move(options.onComplete);
    t->fixedStart = fromTween;
    if (fromTween) {
        for (const Field& f : t->fields) alive->setField(f.name, f.from);
    }
    Tween& ref = *t;
    tweens_.push_back(std::move(t));
    // Without a delay the tween takes its fields over at once, so the one it replaces
    // does not move them again at the next tick.
    if (options.delay <= 0 || !std::isfinite(options.delay)) start(ref, *alive);
    return ref.id;
}

void TweenManager::start(Tween& tween, Animatable& target) {
    tween.started = true;
    for (Field& f : tween.fields) {
        if (!tween.fixedStart) target.getField(f.name, f.from);
    }
    for (auto& other : tweens_) {
        Tween& o = *other;
        if (&o == &tween || o.dead || !o.started || o.key != tween.key) continue;
        for (Field& f : o.fields) {
            if (!f.active) continue;
            for (const Field& mine : tween.fields) {
                if (mine.name == f.name) f.active = false;
            }
        }
        if (std::none_of(o.fields.begin(), o.fields.end(), [](const Field& f) { return f.active; }))
            o.dead = true;
    }
}

void TweenManager::tick() {
    tick(clock_.nowMs());
}

void TweenManager::tick(double nowMs) {
    ++ticking_;
    const std::size_t n = tweens_.size();
    // Running tweens move first; then waiting ones that are due start, earliest start
    // first. So a tween queued on a field starts from where the one before it left that
    // field in this tick, in whatever order they were made and however late the tick.
    std::vector<Tween*> due;
    for (std::size_t i = 0; i < n; ++i) {
        // Callbacks may add tweens: index again every time, never hold an iterator.
        Tween* t = tweens_[i].get();
        if (t->dead) continue;
        if (t->started) {
            advance(*t, nowMs);
        } else if (nowMs >= t->startMs) {
            due.push_back(t);
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Tween* a, const Tween* b) { return a->startMs < b->startMs; });
    // A callback may have killed a due tween: only the dead flag is read before use.
    for (Tween* t : due) {
        if (!t->dead) advance(*t, nowMs);
    }
    --ticking_;
    sweep();
}

void TweenManager::advance(Tween& tween, double nowMs) {
    Tween* t = &tween;
    auto target = t->target.lock();
    if (!target) {
        t->dead = true;
        return;
    }
    if (!t->started) {
        if (nowMs < t->startMs) return;
        start(*t, *target);
    }
    const double progress =
        t->durationMs <= 0 ? 1 : std::clamp((nowMs - t->startMs) / t->durationMs, 0.0, 1.0);
    // The end is exact whatever the curve's rounding.
    const double e = progress >= 1 ? 1 : t->ease(progress);
    for (const Field& f : t->fields) {
        if (f.active) target->setField(f.name, f.from + (f.to - f.from) * e);
    }
    if (progress >= 1) t->dead = true;
    if (t->onUpdate) {
        const auto cb = t->onUpdate;
        cb();
    }
    if (progress >= 1 && t->onComplete) {
        const auto cb = std::move(t->onComplete);
        cb();
    }
}

void TweenManager::sweep() {
    if (ticking_ > 0) return;
    std::erase_if(tweens_, [](const auto& t) { return t->dead; });
}

void TweenManager::finish(const std::vector<Tween*>& doomed, bool jumpToEnd) {
    for (Tween* t : doomed) t->dead = true;
    if (jumpToEnd) {
        // Marked dead first, so that callbacks that start new tweens keep them.
        ++ticking_;
        for (Tween* t : doomed) {
            auto target = t->target.lock();
            if (!target) continue;
            for (const Field& f : t->fields) {
                if (f.active) target->setField(f.name, f.to);
            }
            if (t->onComplete) {
                const auto cb = std::move(t->onComplete);
                cb();
            }
        }
        --ticking_;
    }
    sweep();
}

bool TweenManager::kill(TweenId id, bool jumpToEnd) {
    for (auto& t : tweens_) {
        if (t->id == id && !t->dead) {
            finish({t.get()}, jumpToEnd);
            return true;
        }
    }
    return false;
}

void TweenManager::killTweensOf(const Animatable* target, bool jumpToEnd) {
    if (!target) return;
    std::vector<Tween*> doomed;
    for (auto& t : tweens_) {
        if (!t->dead && t->key == target) doomed.push_back(t.get());
    }
    if (!doomed.empty()) finish(std::move(doomed), jumpToEnd);
}

void TweenManager::killAll() {
    for (auto& t : tweens_) t->dead = true;
    sweep();
}

bool TweenManager::isTweening(const Animatable* target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) {
        return !t->dead && t->key == target && !t->target.expired();
    });
}

double TweenManager::quietMs(double nowMs) const {
    double until = std::numeric_limits<double>::infinity();
    for (const auto& t : tweens_) {
        if (t->dead) continue;
        const auto target = t->target.lock();
        if (!target) continue;
        if (!t->started && nowMs < t->startMs) {
            until = std::min(until, t->startMs);
            continue;
        }
        if (t->onUpdate || target->showsChanges()) return 0;
        until = std::min(until, t->startMs + t->durationMs);
    }
    return std::max(until - nowMs, 0.0);
}

std::size_t TweenManager::count() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(),
                      [](const auto& t) { return !t->dead && !t->target.expired(); }));
}

}  // namespace reel
