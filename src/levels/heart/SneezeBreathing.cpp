/*
 * Drives the breathing as a chain of tweens: onScaleY picks the next size from the phase flag,
 * starts one tween and is called again when it completes. The chain runs until RemoveScaleY kills
 * the tween, or until the clip or the tween manager has gone.
 */
#include "levels/heart/SneezeBreathing.h"

#include "levels/heart/HeartClassState.h"
#include "reel/display/DisplayObject.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

namespace kh {

void SneezeBreathing::setCatMcSize(double width, double height) {
    HeartClassState& state = HeartClassState::get();
    state.catMcW = width;
    state.catMcH = height;
}

double SneezeBreathing::catMcW() {
    return HeartClassState::get().catMcW;
}

double SneezeBreathing::catMcH() {
    return HeartClassState::get().catMcH;
}

bool SneezeBreathing::signSeat() {
    return HeartClassState::get().signSeat;
}

bool SneezeBreathing::isBreathing() {
    return HeartClassState::get().tween1 != 0;
}

void SneezeBreathing::onScaleY(const std::shared_ptr<reel::DisplayObject>& clip) {
    reel::TweenManager* tweens = Runtime::get().tweens;
    if (!clip || !tweens) return;
    HeartClassState& state = HeartClassState::get();
    // One breathing at a time: a breath left running would escape RemoveScaleY.
    if (state.tween1) tweens->kill(state.tween1);
    state.tween1 = 0;
    // Without a resting size the clip's own size is its rest, rather than a collapse to 0.
    if (state.catMcW <= 0 || state.catMcH <= 0) setCatMcSize(clip->width(), clip->height());

    double width = state.catMcW;
    double height = state.catMcH;
    // With a rest of 200 by 100 the swell goes to 202 by 102 and the settle back to 200 by 100.
    // Both start from the stored rest, so the growth does not add up.
    if (!state.signSeat) {
        width *= SWELL_WIDTH;
        height *= SWELL_HEIGHT;
    }
    // Flipped at the start, so a breath killed halfway still counts as taken.
    state.signSeat = !state.signSeat;

    reel::TweenOptions options;
    options.delay = PAUSE_SECONDS;
    std::weak_ptr<reel::DisplayObject> weak = clip;
    options.onComplete = [weak] {
        // Cleared before the early return, so isBreathing is false when the clip has gone and no
        // breath follows.
        HeartClassState::get().tween1 = 0;
        const std::shared_ptr<reel::DisplayObject> body = weak.lock();
        reel::TweenManager* manager = Runtime::get().tweens;
        if (!body || !manager) return;
        manager->killTweensOf(body.get());
        onScaleY(body);
    };
    state.tween1 = tweens->to(clip, BREATH_SECONDS, {{"width", width}, {"height", height}},
                              std::move(options));
}

void SneezeBreathing::RemoveScaleY() {
    HeartClassState& state = HeartClassState::get();
    if (state.tween1) {
        if (reel::TweenManager* tweens = Runtime::get().tweens) tweens->kill(state.tween1);
    }
    state.tween1 = 0;
}

}  // namespace kh
