/*
 * Holds an interleaved stereo stream under a ceiling, in place and frame by frame. Each incoming
 * frame sets the gain it needs, a sliding window yields the smallest need in view, and the
 * smoothed gain is applied to the frame leaving the delay line. All of this state carries over
 * between calls, so blocks must arrive in stream order.
 */
#include "reel/sound/Limiter.h"

#include <algorithm>
#include <cmath>

namespace reel {

Limiter::Limiter(int sampleRate, float ceiling, float makeup, double lookaheadMs, double releaseMs)
    : ceiling_(ceiling), makeup_(makeup) {
    // At 44100 Hz, 1.5 ms gives lround(66.15) = 66 frames. The minimum of 1 keeps the division and
    // the modulo by this length valid.
    const auto look = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::lround(lookaheadMs / 1000.0 * sampleRate)));
    delay_.assign(look * 2, 0.0f);
    // The attack covers the look-ahead several times over; the release is a slow return.
    attack_ = 1.0f - std::exp(-5.0f / static_cast<float>(look));
    release_ = 1.0f - static_cast<float>(std::exp(-1.0 / (releaseMs / 1000.0 * sampleRate)));
}

void Limiter::process(float* x, std::size_t frames) {
    const std::size_t look = delay_.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        float& l = x[2 * i];
        float& r = x[2 * i + 1];
        const float inL = l * makeup_;
        const float inR = r * makeup_;
        const float level = std::max(std::abs(inL), std::abs(inR));
        const float need = level > ceiling_ ? ceiling_ / level : 1.0f;
        // The least gain any frame in the delay line (and this one) needs.
        while (!window_.empty() && window_.back().second >= need) window_.pop_back();
        // Earlier entries that need no less gain than this frame also expire sooner, so they can
        // go. Needs then rise from front to back (0.9, 0.5, 0.7 leaves 0.5, 0.7) and the front is
        // the minimum.
        window_.emplace_back(count_, need);
        while (window_.front().first + look < count_) window_.pop_front();
        const float target = window_.front().second;
        gain_ += (target - gain_) * (target < gain_ ? attack_ : release_);
        least_ = std::min(least_, gain_);

        const float outL = delay_[2 * at_] * gain_;
        const float outR = delay_[2 * at_ + 1] * gain_;
        delay_[2 * at_] = inL;
        delay_[2 * at_ + 1] = inR;
        at_ = (at_ + 1) % look;
        ++count_;
        l = std::clamp(outL, -ceiling_, ceiling_);
        r = std::clamp(outR, -ceiling_, ceiling_);
    }
}

}  // namespace reel
