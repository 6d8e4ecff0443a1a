#include "reel-synth/Synth.h"

#include "reel-synth/ScoreError.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

// Shortest attack and release, in seconds: anything quicker steps the waveform, which
// is heard as a click.
constexpr double kMinAttack = 0.002;
constexpr double kMinRelease = 0.005;
// Shortest decay to the sustain level, in seconds, for the same reason.
constexpr double kMinDecay = 0.001;
// Time for a delayed vibrato to reach its full depth, in seconds.
constexpr double kVibratoFadeIn = 0.25;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Raised cosine from 0 to 1 over x in [0, 1]: starts and ends with zero slope.
double smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

double secondsPerBeat(const Score& score) {
    return 60.0 / score.tempo;
}

std::size_t frameAt(const Score& score, double beats) {
    return static_cast<std::size_t>(
        std::llround(beats * secondsPerBeat(score) * static_cast<double>(score.sampleRate)));
}

double voiceBeats(const Voice& voice) {
    double beats = 0.0;
    for (const Note& n : voice.notes) beats += n.beats;
    return beats;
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

// Two-pole low-pass (the usual biquad form), run on the raw oscillator so the envelope
// alone decides where a note begins and ends.
class LowPass {
  public:
    LowPass(double cutoffHz, double q, double rate) {
        const double w = kTwoPi * cutoffHz / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        b0_ = (1.0 - c) / 2.0 / a0;
        b1_ = (1.0 - c) / a0;
        b2_ = b0_;
        a1_ = -2.0 * c / a0;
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

double wrap(double phase) {
    return phase - std::floor(phase);
}

double waveAt(const Instrument& ins, double phase) {
    switch (ins.wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            return 1.0 - 4.0 * std::abs(phase - 0.5);
        case Wave::Square:
            // A sine pushed towards a square: rounded edges keep the high harmonics low.
            return std::tanh(ins.squareHardness * std::sin(kTwoPi * phase)) /
                   std::tanh(ins.squareHardness);
        case Wave::Noise:
            break;
    }
    return 0.0;
}

struct NoteContext {
    const Score& score;
    const Instrument& ins;
    double gain;  // voice volume, instrument volume and velocity together
    std::uint32_t noiseSeed;
};

// Adds one pitch of one note to `out`, starting at frame `start`. Frames past the end
// wrap round to the start when `wrapAround` is set, so a loop's tails fall into its
// beginning.
void renderPitch(const NoteContext& c, const Note& note, double semitone, std::size_t start,
                 double gateSeconds, std::vector<double>& out, bool wrapAround) {
    const double rate = static_cast<double>(c.score.sampleRate);
    const Instrument& ins = c.ins;
    const Envelope env(ins, gateSeconds);
    const auto frames = static_cast<std::size_t>(std::ceil(env.length() * rate));
    LowPass filter(ins.lowpassHz > 0.0 ? ins.lowpassHz : 1.0, ins.lowpassQ, rate);
    Noise noise(c.noiseSeed);
    double partialsLevel = 1.0;
    for (const Partial& p : ins.partials) partialsLevel += p.level;
    std::vector<double> partialPhase(ins.partials.size(), 0.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        double semis = semitone;
        if (note.slides) semis += (note.slideTo - semitone) * smooth(t / gateSeconds);
        if (ins.bendSeconds > 0.0) {
            const double left = 1.0 - std::min(t / ins.bendSeconds, 1.0);
            semis += ins.bendSemitones * left * left;
        }
        if (ins.vibratoHz > 0.0 && t > ins.vibratoDelay) {
            const double depth = std::min((t - ins.vibratoDelay) / kVibratoFadeIn, 1.0);
            semis += ins.vibratoCents / 100.0 * depth * std::sin(kTwoPi * ins.vibratoHz * t);
        }
        const double hz = 440.0 * std::exp2((semis - 69.0) / 12.0);
        double x = ins.wave == Wave::Noise ? noise.next() : waveAt(ins, phase);
        for (std::size_t k = 0; k < ins.partials.size(); ++k) {
            x += ins.partials[k].level * std::sin(kTwoPi * partialPhase[k]);
            partialPhase[k] = wrap(partialPhase[k] + ins.partials[k].ratio * hz / rate);
        }
        x /= partialsLevel;
        if (ins.lowpassHz > 0.0) x = filter(x);
        phase = wrap(phase + hz / rate);
        std::size_t at = start + i;
        if (at >= out.size()) {
            if (!wrapAround) continue;
            at %= out.size();
        }
        out[at] += c.gain * env.at(t) * x;
    }
}

}  // namespace

std::size_t scoreFrames(const Score& score) {
    const double rate = static_cast<double>(score.sampleRate);
    std::size_t frames = 0;
    for (const Voice& v : score.voices) {
        frames = std::max(frames, frameAt(score, voiceBeats(v)));
        if (score.loop) continue;
        const Instrument& ins = score.instruments[static_cast<std::size_t>(v.instrument)];
        double beats = 0.0;
        for (const Note& n : v.notes) {
            if (!n.semitones.empty()) {
                const Envelope env(ins, n.beats * secondsPerBeat(score) * ins.gate);
                const std::size_t end = frameAt(score, beats) +
                                        static_cast<std::size_t>(std::ceil(env.length() * rate));
                frames = std::max(frames, end);
            }
            beats += n.beats;
        }
    }
    return frames;
}

std::vector<double> mixScore(const Score& score) {
    std::vector<double> out(scoreFrames(score), 0.0);
    std::uint32_t noteIndex = 0;
    for (const Voice& v : score.voices) {
        const Instrument& ins = score.instruments[static_cast<std::size_t>(v.instrument)];
        double beats = 0.0;
        for (const Note& n : v.notes) {
            const std::size_t start = frameAt(score, beats);
            beats += n.beats;
            const double gateSeconds = n.beats * secondsPerBeat(score) * ins.gate;
            for (const double semitone : n.semitones) {
                // Each noise note gets its own stream, still fixed by the instrument's seed.
                const NoteContext c{score, ins, v.volume * ins.volume * n.velocity,
                                    ins.seed + 7919u * ++noteIndex};
                renderPitch(c, n, semitone, start, gateSeconds, out, score.loop);
            }
        }
    }
    return out;
}

std::vector<std::int16_t> renderScore(const Score& score) {
    const std::vector<double> mix = mixScore(score);
    double peak = 0.0;
    for (const double x : mix) peak = std::max(peak, std::abs(x));
    if (peak < 1e-9) throw ScoreError(score.file + ": the score renders silence");
    const double scale = std::pow(10.0, score.peakDb / 20.0) / peak * 32767.0;
    std::vector<std::int16_t> out;
    out.reserve(mix.size());
    for (const double x : mix) {
        out.push_back(
            static_cast<std::int16_t>(std::clamp(std::lround(x * scale), -32767L, 32767L)));
    }
    return out;
}

}  // namespace synth
