#include "reel-synth/Speech.h"

#include "reel-synth/Dsp.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace synth {

namespace {

using dsp::smooth;

struct Formants {
    double f1, f2, f3;
};

Formants mixOf(const Formants& a, const Formants& b, double w) {
    return {a.f1 + (b.f1 - a.f1) * w, a.f2 + (b.f2 - a.f2) * w, a.f3 + (b.f3 - a.f3) * w};
}

struct VowelSound {
    char letter;
    Formants formants;  // Hz, of an adult woman's voice
    double level;       // open vowels carry more than close ones
};

constexpr std::array<VowelSound, 7> kVowels{{
    {'a', {880, 1450, 2800}, 1.0},
    {'e', {560, 1950, 2800}, 0.85},
    {'i', {330, 2700, 3300}, 0.7},
    {'o', {570, 950, 2700}, 0.9},
    {'u', {380, 880, 2600}, 0.75},
    {'v', {330, 2000, 2450}, 0.7},   // a rounded i, as in Chinese "nü"
    {'y', {380, 1500, 2600}, 0.75},  // the buzzed vowel of Chinese "shi", "zi"
}};

const VowelSound* vowelOf(char c) {
    for (const VowelSound& v : kVowels)
        if (v.letter == c) return &v;
    return nullptr;
}

// How a consonant sounds: a noise (a burst or a hiss), the time voicing and the vowel
// begin, and the formants the voice glides from (or hums on, for m n l r w y).
struct ConsonantSound {
    const char* name;
    double noiseHz;  // 0: no noise
    double noiseQ;
    double noiseLevel;  // against the vowel's level
    double noiseSeconds;
    bool burst;          // a plosive's pop rather than a steady hiss
    double voiceStart;   // s
    double vowelStart;   // s
    double murmurLevel;  // voicing level before the vowel begins
    Formants locus;      // f1 <= 0: glide from the vowel itself
};

// Longest names first, so "zh" is not read as "z".
constexpr std::array<ConsonantSound, 25> kOnsets{{
    {"zh", 3200, 1.8, 0.32, 0.04, false, 0.04, 0.04, 0, {300, 1900, 2500}},
    {"ch", 3200, 1.8, 0.40, 0.08, false, 0.08, 0.08, 0, {300, 1900, 2500}},
    {"sh", 3000, 1.8, 0.40, 0.09, false, 0.085, 0.085, 0, {300, 2000, 2500}},
    {"th", 5000, 0.7, 0.18, 0.06, false, 0.055, 0.055, 0, {300, 1500, 2700}},
    {"b", 900, 0.9, 0.40, 0.012, true, 0.012, 0.012, 0, {280, 900, 2400}},
    {"p", 1000, 0.9, 0.45, 0.05, true, 0.055, 0.055, 0, {280, 900, 2400}},
    {"m", 0, 1, 0, 0, false, 0.0, 0.055, 0.5, {280, 1000, 2300}},
    {"f", 5000, 0.6, 0.20, 0.08, false, 0.075, 0.075, 0, {300, 1000, 2500}},
    {"v", 4000, 0.6, 0.12, 0.05, false, 0.02, 0.05, 0.5, {300, 1000, 2500}},
    {"d", 3800, 1.2, 0.40, 0.012, true, 0.012, 0.012, 0, {300, 1800, 2700}},
    {"t", 4000, 1.2, 0.45, 0.05, true, 0.055, 0.055, 0, {300, 1800, 2700}},
    {"n", 0, 1, 0, 0, false, 0.0, 0.055, 0.5, {280, 1600, 2600}},
    {"l", 0, 1, 0, 0, false, 0.0, 0.045, 0.7, {360, 1100, 2700}},
    {"g", 2200, 1.5, 0.40, 0.015, true, 0.015, 0.015, 0, {300, 2000, 2400}},
    {"k", 2300, 1.5, 0.45, 0.055, true, 0.06, 0.06, 0, {300, 2000, 2400}},
    {"h", 1500, 0.6, 0.22, 0.06, false, 0.055, 0.055, 0, {0, 0, 0}},
    {"j", 3800, 1.8, 0.32, 0.04, false, 0.04, 0.04, 0, {280, 2200, 3000}},
    {"q", 3800, 1.8, 0.40, 0.08, false, 0.08, 0.08, 0, {280, 2200, 3000}},
    {"x", 3800, 1.8, 0.38, 0.085, false, 0.08, 0.08, 0, {280, 2200, 3000}},
    {"r", 3000, 1.5, 0.08, 0.04, false, 0.0, 0.045, 0.7, {350, 1250, 1700}},
    {"z", 6000, 2.0, 0.30, 0.04, false, 0.04, 0.04, 0, {300, 1800, 2700}},
    {"c", 6000, 2.0, 0.38, 0.08, false, 0.08, 0.08, 0, {300, 1800, 2700}},
    {"s", 6500, 2.0, 0.36, 0.09, false, 0.085, 0.085, 0, {300, 1800, 2700}},
    {"w", 0, 1, 0, 0, false, 0.0, 0.04, 0.8, {300, 700, 2300}},
    {"y", 0, 1, 0, 0, false, 0.0, 0.04, 0.8, {280, 2250, 3000}},
}};

const ConsonantSound* onsetOf(std::string_view name) {
    for (const ConsonantSound& c : kOnsets)
        if (name == c.name) return &c;
    return nullptr;
}

// A coda: the voice closes onto a nasal hum, or stops and ends in a pop or hiss.
struct CodaSound {
    const char* name;
    bool nasal;
    Formants hum;    // nasal
    double noiseHz;  // stop or hiss
    double noiseQ;
    double noiseLevel;
    double noiseSeconds;
    bool burst;
};

constexpr std::array<CodaSound, 7> kCodas{{
    {"ng", true, {280, 1000, 2400}, 0, 1, 0, 0, false},
    {"n", true, {280, 1600, 2600}, 0, 1, 0, 0, false},
    {"m", true, {280, 1000, 2300}, 0, 1, 0, 0, false},
    {"t", false, {}, 4000, 1.2, 0.30, 0.03, true},
    {"k", false, {}, 2300, 1.5, 0.30, 0.035, true},
    {"p", false, {}, 1000, 0.9, 0.25, 0.03, true},
    {"s", false, {}, 6500, 2.0, 0.30, 0.09, false},
}};

const CodaSound* codaOf(std::string_view name) {
    for (const CodaSound& c : kCodas)
        if (name == c.name) return &c;
    return nullptr;
}

// Stops close the voice this long before the note lets go; a hiss takes longer.
constexpr double kStopClosure = 0.05;
// The vowel glides from the onset's formants over this time.
constexpr double kTransition = 0.06;
// Hum of a nasal coda over the last part of the held note.
constexpr double kCodaShare = 0.3;
// Harmonics stop here: above it a small voice has little energy, and the rate's
// Nyquist limit is not far off.
constexpr double kTopHz = 5000.0;
constexpr std::size_t kBlock = 16;  // frames between updates of the harmonic levels
constexpr double kBandwidths[4] = {90, 110, 170, 250};
constexpr double kF4 = 3900;

// Level of the second-order resonance at `centre` for a tone at `f`, 1 at 0 Hz.
double resonance(double f, double centre, double bandwidth) {
    const double c2 = centre * centre;
    const double d = c2 - f * f;
    return c2 / std::sqrt(d * d + f * f * bandwidth * bandwidth);
}

struct Plan {
    const ConsonantSound* onset;
    std::vector<const VowelSound*> vowels;
    const CodaSound* coda;
    double voiceStart, vowelStart, voiceEnd;
};

Plan planOf(const Syllable& s, double gate) {
    Plan p{};
    p.onset = s.onset.empty() ? nullptr : onsetOf(s.onset);
    for (char c : s.vowels) p.vowels.push_back(vowelOf(c));
    p.coda = s.coda.empty() ? nullptr : codaOf(s.coda);
    // A short note squeezes its consonant rather than losing its vowel.
    const double squeeze =
        std::min(1.0, gate * 0.45 / std::max(0.001, p.onset ? p.onset->vowelStart : 0.001));
    p.voiceStart = p.onset ? p.onset->voiceStart * squeeze : 0.0;
    p.vowelStart = p.onset ? p.onset->vowelStart * squeeze : 0.0;
    p.voiceEnd = gate;
    if (p.coda && !p.coda->nasal) {
        const double close = p.coda->burst ? kStopClosure : p.coda->noiseSeconds * 0.8;
        p.voiceEnd = std::max(p.vowelStart + 0.03, gate - close);
    }
    return p;
}

struct NoiseEvent {
    double start, seconds, hz, q, level;
    bool burst;
};

double noiseShape(const NoiseEvent& e, double t) {
    const double u = (t - e.start) / e.seconds;
    if (u < 0.0 || u > 1.0) return 0.0;
    if (e.burst) {
        // A pop: a very quick rise, then a fast fall that has faded by the end.
        const double rise = smooth((t - e.start) / 0.0015);
        return rise * std::exp(-4.0 * u) * (1.0 - smooth((u - 0.8) / 0.2));
    }
    return smooth(u / 0.25) * (1.0 - smooth((u - 0.65) / 0.35));
}

}  // namespace

Syllable parseSyllable(std::string_view text) {
    Syllable s;
    std::string_view rest = text;
    for (const ConsonantSound& c : kOnsets) {
        const std::string_view name = c.name;
        if (rest.starts_with(name) && rest.size() > name.size() &&
            vowelOf(rest[name.size()]) != nullptr) {
            s.onset = name;
            rest.remove_prefix(name.size());
            break;
        }
    }
    while (!rest.empty() && vowelOf(rest.front()) != nullptr && s.vowels.size() < 3) {
        s.vowels += rest.front();
        rest.remove_prefix(1);
    }
    if (s.vowels.empty()) {
        throw std::invalid_argument("syllable '" + std::string(text) +
                                    "' has no vowel (a, e, i, o, u, v or y after its onset)");
    }
    if (!rest.empty()) {
        if (!codaOf(rest)) {
            throw std::invalid_argument("syllable '" + std::string(text) + "': cannot end in '" +
                                        std::string(rest) + "' (n, ng, m, t, k, p or s)");
        }
        s.coda = rest;
    }
    return s;
}

double voiceOnsetSeconds(const Syllable& syllable) {
    const ConsonantSound* c = syllable.onset.empty() ? nullptr : onsetOf(syllable.onset);
    return c ? c->vowelStart : 0.0;
}

std::size_t sungFrames(const SungNote& note) {
    const Plan p = planOf(note.syllable, note.gateSeconds);
    const dsp::Envelope env(note.instrument, std::max(0.01, p.voiceEnd - p.voiceStart));
    double end = p.voiceStart + env.length();
    if (p.coda && !p.coda->nasal) end = std::max(end, p.voiceEnd + p.coda->noiseSeconds + 0.01);
    return static_cast<std::size_t>(std::ceil(end * note.sampleRate));
}

void renderSung(const SungNote& note, std::size_t start, std::vector<double>& out,
                bool wrapAround) {
    const Instrument& ins = note.instrument;
    const double rate = static_cast<double>(note.sampleRate);
    const Plan p = planOf(note.syllable, note.gateSeconds);
    const double voicedHeld = std::max(0.01, p.voiceEnd - p.voiceStart);
    const dsp::Envelope env(ins, voicedHeld);
    const std::size_t frames = sungFrames(note);

    std::vector<NoiseEvent> noises;
    if (p.onset && p.onset->noiseHz > 0.0) {
        const double squeeze = p.vowelStart / std::max(1e-6, p.onset->vowelStart);
        noises.push_back({0.0, std::max(0.008, p.onset->noiseSeconds * squeeze) + 0.01,
                          p.onset->noiseHz, p.onset->noiseQ, p.onset->noiseLevel, p.onset->burst});
    }
    if (p.coda && !p.coda->nasal) {
        const double at = p.coda->burst ? p.voiceEnd + kStopClosure * 0.7 : p.voiceEnd - 0.01;
        noises.push_back({at, p.coda->noiseSeconds, p.coda->noiseHz, p.coda->noiseQ,
                          p.coda->noiseLevel, p.coda->burst});
    }

    dsp::Noise noise(note.seed);
    dsp::Noise breathNoise(note.seed ^ 0x5bd1e995u);
    std::vector<dsp::Biquad> noiseBands(noises.size());
    for (std::size_t i = 0; i < noises.size(); ++i) {
        noiseBands[i].setBandPass(noises[i].hz, noises[i].q, rate);
    }
    dsp::Biquad breathBand;

    // Noise levels are set against the vowel's: a full vowel of unit-power harmonics has
    // an RMS of 1/sqrt(2); a band of white noise keeps the share of power its width has.
    auto noiseScale = [&](const NoiseEvent& e) {
        const double width = std::min(1.0, (e.hz / e.q) * 1.5707963 / (rate / 2.0));
        return e.level * 0.7071 / std::sqrt(width / 3.0);
    };
    std::vector<double> scales;
    for (const NoiseEvent& e : noises) scales.push_back(noiseScale(e));

    const std::size_t maxHarmonics = 64;
    std::vector<double> levelNow(maxHarmonics, 0.0), levelNext(maxHarmonics, 0.0);
    double phase = 0.0;
    const double scale = ins.formantScale;

    // Formants and voicing level at time t.
    auto shapeAt = [&](double t, Formants& f, double& level) {
        const double tv = t - p.vowelStart;
        const double heldVowel = std::max(0.02, p.voiceEnd - p.vowelStart);
        const double u = std::clamp(tv / heldVowel, 0.0, 1.0);
        // Through the vowels: the first held, a glide across the rest.
        const std::size_t m = p.vowels.size();
        const double along = m == 1 ? 0.0 : smooth((u - 0.2) / 0.6) * static_cast<double>(m - 1);
        const std::size_t i = std::min(m - 1, static_cast<std::size_t>(along));
        const std::size_t j = std::min(m - 1, i + 1);
        const double w = smooth(along - static_cast<double>(i));
        f = mixOf(p.vowels[i]->formants, p.vowels[j]->formants, w);
        level = p.vowels[i]->level + (p.vowels[j]->level - p.vowels[i]->level) * w;
        if (p.onset && p.onset->locus.f1 > 0.0) {
            const double from = 1.0 - smooth(tv / kTransition);
            f = mixOf(f, p.onset->locus, from);
            if (tv < 0.0)
                level = p.onset->murmurLevel;
            else
                level += (p.onset->murmurLevel > 0 ? p.onset->murmurLevel - level : 0.0) * from;
        }
        if (p.coda && p.coda->nasal) {
            const double into =
                smooth((t - p.voiceEnd * (1.0 - kCodaShare)) / (p.voiceEnd * kCodaShare * 0.6));
            f = mixOf(f, p.coda->hum, into);
            level += (0.5 - level) * into;
        }
        f = {f.f1 * scale, f.f2 * scale, f.f3 * scale};
    };

    // The glide: pitches evenly over the voiced time, each leg eased.
    auto pitchAt = [&](double t) {
        const std::vector<double>& pts = note.pitches;
        double semis = pts.front();
        if (pts.size() > 1) {
            const double u = std::clamp((t - p.voiceStart) / voicedHeld, 0.0, 1.0) *
                             static_cast<double>(pts.size() - 1);
            const std::size_t i = std::min(pts.size() - 2, static_cast<std::size_t>(u));
            semis = pts[i] + (pts[i + 1] - pts[i]) * smooth(u - static_cast<double>(i));
        }
        if (ins.vibratoHz > 0.0 && t > ins.vibratoDelay) {
            const double depth = std::min((t - ins.vibratoDelay) / 0.25, 1.0);
            semis += ins.vibratoCents / 100.0 * depth * std::sin(dsp::kTwoPi * ins.vibratoHz * t);
        }
        return semis;
    };

    auto harmonicLevels = [&](double t, std::vector<double>& levels, double& f2) {
        Formants f{};
        double vowelLevel = 1.0;
        shapeAt(t, f, vowelLevel);
        f2 = f.f2;
        const double hz = dsp::hzOf(pitchAt(t));
        const double top = std::min(kTopHz, 0.45 * rate);
        double power = 0.0;
        for (std::size_t k = 1; k <= maxHarmonics; ++k) {
            const double fk = hz * static_cast<double>(k);
            double a = 0.0;
            if (fk < top) {
                // The glottal source falls by about 6 dB an octave after its mouth.
                a = 1.0 / std::pow(static_cast<double>(k), 0.9) *
                    resonance(fk, f.f1, kBandwidths[0]) * resonance(fk, f.f2, kBandwidths[1]) *
                    resonance(fk, f.f3, kBandwidths[2]) *
                    resonance(fk, kF4 * scale, kBandwidths[3]) * smooth((top - fk) / 400.0);
            }
            levels[k - 1] = a;
            power += a * a;
        }
        const double norm = power > 0.0 ? vowelLevel / std::sqrt(power) : 0.0;
        for (double& a : levels) a *= norm;
    };

    double f2 = 1500.0;
    harmonicLevels(0.0, levelNext, f2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        if (i % kBlock == 0) {
            levelNow = levelNext;
            harmonicLevels(static_cast<double>(i + kBlock) / rate, levelNext, f2);
            breathBand.setBandPass(f2, 1.2, rate);
        }
        const double blend = static_cast<double>(i % kBlock) / static_cast<double>(kBlock);
        const double hz = dsp::hzOf(pitchAt(t));

        double voiced = 0.0;
        const double amp = env.at(t - p.voiceStart);
        if (amp > 0.0) {
            // sin(k x) by the Chebyshev recurrence: one sine and one cosine per frame.
            const double x = dsp::kTwoPi * phase;
            const double c2 = 2.0 * std::cos(x);
            double sPrev = 0.0, s = std::sin(x);
            for (std::size_t k = 0; k < maxHarmonics; ++k) {
                const double level = levelNow[k] + (levelNext[k] - levelNow[k]) * blend;
                voiced += level * s;
                const double sNext = c2 * s - sPrev;
                sPrev = s;
                s = sNext;
            }
            voiced *= amp;
            if (ins.breath > 0.0) voiced += ins.breath * amp * breathBand(breathNoise.next()) * 2.0;
        }
        phase += hz / rate;
        phase -= std::floor(phase);

        double hiss = 0.0;
        const double white = noise.next();
        for (std::size_t e = 0; e < noises.size(); ++e) {
            const double shape = noiseShape(noises[e], t);
            const double band = noiseBands[e](white);
            hiss += shape * scales[e] * band;
        }

        std::size_t at = start + i;
        if (at >= out.size()) {
            if (!wrapAround) continue;
            at %= out.size();
        }
        out[at] += note.gain * (voiced + hiss);
    }
}

}  // namespace synth
