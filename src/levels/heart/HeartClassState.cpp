/*
 * Holds the single shared state; reset() stops the guide and the breath before overwriting the
 * state that stores their tween ids.
 */
#include "levels/heart/HeartClassState.h"

#include "levels/heart/PlayerGuide.h"
#include "levels/heart/SneezeBreathing.h"

namespace kh {

HeartClassState& HeartClassState::get() {
    static HeartClassState state;
    return state;
}

void HeartClassState::reset() {
    HeartClassState& state = get();
    if (state.guide) state.guide->stopTween();
    SneezeBreathing::RemoveScaleY();
    state = HeartClassState{};
}

}  // namespace kh
