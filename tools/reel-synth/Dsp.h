#pragma once

// Small signal pieces shared by the synthesiser's oscillators and its voice.
#include "reel-synth/Score.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace synth::dsp {

// Shortest attack and release, in seconds: anything quicker steps the waveform, which
// is heard as a click.
constexpr double kMinAttack = 0.002;
constexpr double kMinRelease = 0.005;
// Shortest decay to the sustain level, in seconds, for the same reason.
constexpr double kMinDecay = 0.001;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Raised cosine from 0 to 1 over x in [0, 1]: starts and ends with zero slope.
inline double smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

inline double hzOf(double midi) {
    return 440.0 * std::exp2((midi - 69.0) / 12.0);
}

// Attack, decay and sustain while the note is held, then a release from wherever the
// level was when it was let go.
class Envelope {
  public:
    Envelope(const Instrument& ins, double gateSeconds)
        : attack_(std::max(ins.attack, kMinAttack)),
          decay_(std::max(ins.decay, kMinDecay)),
          sustain_(ins.sustain),
          release_(std::max(ins.release, kMinRelease)),
          gate_(gateSeconds),
          releaseFrom_(held(gateSeconds)) {}

    double length() const { return gate_ + release_; }

    double at(double t) const {
        if (t < 0.0) return 0.0;
        if (t < gate_) return held(t);
        return releaseFrom_ * (1.0 - smooth((t - gate_) / release_));
    }

  private:
    double held(double t) const {
        if (t < attack_) return smooth(t / attack_);
        // Exponential fall that has covered 95% of the way to the sustain level at decay_.
        return sustain_ + (1.0 - sustain_) * std::exp(-3.0 * (t - attack_) / decay_);
    }

    double attack_, decay_, sustain_, release_, gate_, releaseFrom_;
};

// The usual two-pole biquad, as a low-pass or a band-pass of unit peak gain.
class Biquad {
  public:
    static Biquad lowPass(double cutoffHz, double q, double rate) {
        Biquad f;
        const double w = kTwoPi * cutoffHz / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        f.b0_ = (1.0 - c) / 2.0 / a0;
        f.b1_ = (1.0 - c) / a0;
        f.b2_ = f.b0_;
        f.a1_ = -2.0 * c / a0;
        f.a2_ = (1.0 - alpha) / a0;
        return f;
    }
    // Keeps its state: a band that moves block by block does not click.
    void setBandPass(double centreHz, double q, double rate) {
        const double w = kTwoPi * std::min(centreHz, 0.45 * rate) / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0_ = alpha / a0;
        b1_ = 0.0;
        b2_ = -alpha / a0;
        a1_ = -2.0 * std::cos(w) / a0;
        a2_ = (1.0 - alpha) / a0;
    }

    double operator()(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// xorshift32: tiny, fast and the same on every machine.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 0x9e3779b9u : seed) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

  private:
    std::uint32_t state_;
};

}  // namespace synth::dsp
