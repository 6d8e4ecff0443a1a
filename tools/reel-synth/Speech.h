#pragma once

#include "reel-synth/Score.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace synth {

// Reads a syllable as written after '~' in a note: an onset consonant (b p m f d t n l
// g k h j q x zh ch sh r z c s w y v th, or none), one to three vowels (a e i o u, v for
// a rounded i, y for the buzzed vowel of "shi" or "zi") and a coda (n ng m t k p s, or
// none). Throws std::invalid_argument naming what is wrong.
Syllable parseSyllable(std::string_view text);

// Seconds into a sung note at which its vowel begins: the onset's noise comes first.
double voiceOnsetSeconds(const Syllable& syllable);

// One sung note of a voice instrument, added to `out` from frame `start` (wrapping round
// when `wrapAround`, as in a loop). `pitches` are the glide's points in MIDI numbers,
// spread evenly over the voiced time; `gateSeconds` is how long the note is held.
struct SungNote {
    const Instrument& instrument;
    const Syllable& syllable;
    std::vector<double> pitches;
    double gateSeconds = 0.0;
    double gain = 1.0;
    std::uint32_t seed = 1;
    int sampleRate = 22050;
};
// Frames the note lasts, release included.
std::size_t sungFrames(const SungNote& note);
void renderSung(const SungNote& note, std::size_t start, std::vector<double>& out, bool wrapAround);

}  // namespace synth
