/*
 * Turns a score into 16-bit mono samples. renderScore calls mixScore, which sizes one buffer with
 * scoreFrames and then adds the notes to it one pitch at a time, through renderSung for a Voice
 * wave and renderPitch for the other waves. scoreFrames and mixScore have to work out a note's
 * start and gate in the same way, since a frame beyond the buffer is dropped, or wrapped to the
 * beginning in a loop. The mix stays in doubles at any level until renderScore picks one scale and
 * rounds.
 */
#include "reel-synth/Synth.h"

#include "reel-synth/Dsp.h"
#include "reel-synth/Loudness.h"
#include "reel-synth/ScoreError.h"
#include "reel-synth/Speech.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

using dsp::Envelope;
using dsp::kTwoPi;
using dsp::Noise;
using dsp::smooth;

// Time for a delayed vibrato to reach its full depth, in seconds.
constexpr double kVibratoFadeIn = 0.25;

double secondsPerBeat(const Score& score) {
    return 60.0 / score.tempo;
}

// Callers pass beats summed from the start of a voice, so each start is rounded once and rounding
// errors do not pile up from note to note. At tempo 120 and 22050 Hz, half a beat is 5512.5 frames
// and becomes 5513.
std::size_t frameAt(const Score& score, double beats) {
    return static_cast<std::size_t>(
        std::llround(beats * secondsPerBeat(score) * static_cast<double>(score.sampleRate)));
}

double voiceBeats(const Voice& voice) {
    double beats = 0.0;
    for (const Note& n : voice.notes) beats += n.beats;
    return beats;
}

// The points a note's pitch passes: its pitch, any it glides through, where it lands.
std::vector<double> glideOf(const Note& note, double semitone) {
    // A single point means a steady pitch; renderPitch looks for a second point before it
    // interpolates.
    std::vector<double> points{semitone};
    if (!note.slides) return points;
    points.insert(points.end(), note.through.begin(), note.through.end());
    points.push_back(note.slideTo);
    return points;
}

// Returns a reference that SungNote goes on holding, so the fallback is static rather than a
// temporary.
const Syllable& syllableOf(const Note& note) {
    // A voice note written without a syllable sings an open "a".
    static const Syllable kOpen{"", "a", ""};
    return note.sung ? note.syllable : kOpen;
}

// Keeps a phase, counted in cycles, within 0 to 1: 2.25 becomes 0.25. The triangle formula relies
// on that range.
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
        // Noise has no phase, so renderPitch draws it from its own stream; Voice notes go to
        // renderSung instead.
        case Wave::Noise:
        case Wave::Voice:
            break;
    }
    return 0.0;
}

// Holds references, so it must not outlive the score it was made from.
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
    // The filter needs some cutoff even when the instrument has none; the 1 Hz one is never run,
    // because the loop tests lowpassHz again.
    dsp::Biquad filter =
        dsp::Biquad::lowPass(ins.lowpassHz > 0.0 ? ins.lowpassHz : 1.0, ins.lowpassQ, rate);
    const std::vector<double> glide = glideOf(note, semitone);
    Noise noise(c.noiseSeed);
    // Starts at 1 for the main wave. With partials of 0.5 and 0.25 the sum is divided by 1.75, so
    // extra partials change the colour without raising the possible peak.
    double partialsLevel = 1.0;
    for (const Partial& p : ins.partials) partialsLevel += p.level;
    std::vector<double> partialPhase(ins.partials.size(), 0.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        double semis = semitone;
        if (glide.size() > 1) {
            // With three points u runs from 0 to 2 over the gate: at three quarters it is 1.5,
            // halfway along the second leg. During the release u stays at 2, and k is capped at 1
            // so that glide[k + 1] exists.
            const double u =
                std::clamp(t / gateSeconds, 0.0, 1.0) * static_cast<double>(glide.size() - 1);
            const std::size_t k = std::min(glide.size() - 2, static_cast<std::size_t>(u));
            semis = glide[k] + (glide[k + 1] - glide[k]) * smooth(u - static_cast<double>(k));
        }
        if (ins.bendSeconds > 0.0) {
            // The bend starts at its full offset and dies away as a square: 12 semitones are down
            // to 3 halfway through bendSeconds.
            const double left = 1.0 - std::min(t / ins.bendSeconds, 1.0);
            semis += ins.bendSemitones * left * left;
        }
        if (ins.vibratoHz > 0.0 && t > ins.vibratoDelay) {
            // The sine runs on note time and may be anywhere in its cycle when the delay ends;
            // growing the depth from zero keeps the pitch from jumping there.
            const double depth = std::min((t - ins.vibratoDelay) / kVibratoFadeIn, 1.0);
            semis += ins.vibratoCents / 100.0 * depth * std::sin(kTwoPi * ins.vibratoHz * t);
        }
        const double hz = 440.0 * std::exp2((semis - 69.0) / 12.0);
        double x = ins.wave == Wave::Noise ? noise.next() : waveAt(ins, phase);
        for (std::size_t k = 0; k < ins.partials.size(); ++k) {
            x += ins.partials[k].level * std::sin(kTwoPi * partialPhase[k]);
            // Each partial has its own phase because its ratio need not be whole: the wrapped main
            // phase times 1.5 would jump at every cycle.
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
        // A loop's length is its beats alone, since tails wrap round.
        if (score.loop) continue;
        const Instrument& ins = score.instruments[static_cast<std::size_t>(v.instrument)];
        double beats = 0.0;
        for (const Note& n : v.notes) {
            // A rest has no tail but still moves the beat on.
            if (!n.semitones.empty()) {
                const double gate = n.beats * secondsPerBeat(score) * ins.gate;
                const Envelope env(ins, gate);
                std::size_t length = static_cast<std::size_t>(std::ceil(env.length() * rate));
                if (ins.wave == Wave::Voice) {
                    // sungFrames reads only the instrument, syllable, gate and rate, so one pitch
                    // stands for the whole chord and the gain and seed are placeholders.
                    length = sungFrames({ins,
                                         syllableOf(n),
                                         {n.semitones.front()},
                                         gate,
                                         1.0,
                                         1,
                                         score.sampleRate});
                }
                frames = std::max(frames, frameAt(score, beats) + length);
            }
            beats += n.beats;
        }
    }
    return frames;
}

std::vector<double> mixScore(const Score& score) {
    std::vector<double> out(scoreFrames(score), 0.0);
    // Counts pitches over all voices, tonal ones included, so a pitch added early in the score
    // changes the noise of those after it.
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
                if (ins.wave == Wave::Voice) {
                    renderSung({ins, syllableOf(n), glideOf(n, semitone), gateSeconds, c.gain,
                                c.noiseSeed, score.sampleRate},
                               start, out, score.loop);
                    continue;
                }
                renderPitch(c, n, semitone, start, gateSeconds, out, score.loop);
            }
        }
    }
    return out;
}

std::vector<std::int16_t> renderScore(const Score& score) {
    std::vector<double> mix = mixScore(score);
    double peak = 0.0;
    for (const double x : mix) peak = std::max(peak, std::abs(x));
    // Also catches an empty mix, and keeps the division by peak below finite.
    if (peak < 1e-9) throw ScoreError(score.file + ": the score renders silence");
    const double ceiling = std::pow(10.0, score.peakDb / 20.0);
    // With a peakDb of -20 the ceiling is 0.1; a mix peaking at 2.0 gets a scale of about 1638,
    // and its loudest sample lands on 3277.
    double scale = ceiling / peak * 32767.0;
    if (score.group != Group::None || score.loudnessGiven) {
        // Loudness decides the level; the ceiling only holds back the peaks it raises.
        // Kept a hair under it, so rounding to 16 bits cannot cross it.
        normaliseLoudness(mix, score.sampleRate, targetLoudness(score), ceiling * 0.999,
                          score.loop);
        // The mix has already been brought to its level in place, so the peak-based scale would
        // apply a second gain.
        scale = 32767.0;
    }
    std::vector<std::int16_t> out;
    out.reserve(mix.size());
    for (const double x : mix) {
        // The clamp comes before the narrowing cast, which would otherwise wrap a value beyond 16
        // bits.
        out.push_back(
            static_cast<std::int16_t>(std::clamp(std::lround(x * scale), -32767L, 32767L)));
    }
    return out;
}

}  // namespace synth
