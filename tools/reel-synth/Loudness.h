#pragma once

#include "reel-synth/Score.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace synth {

// Sounds shorter than one 400 ms gating block are measured with silence after them, so
// a click has a loudness at all; every file is measured the same way.
constexpr double kMeasureSeconds = 0.4;

// Each group's loudness target in LUFS, as measured here: the music sits under the
// doctor's voice, effects between them, clicks short and light.
double groupTarget(Group group);
std::string_view groupName(Group group);
// The score's own loudness when it gives one, else its group's target.
double targetLoudness(const Score& score);

// Integrated loudness (EBU R128 / ITU-R BS.1770: K-weighting, 400 ms blocks, absolute
// and relative gates) of mono samples in full-scale units, in LUFS. -inf for silence.
double integratedLoudness(std::span<const double> samples, int sampleRate);
double integratedLoudness(std::span<const std::int16_t> samples, int sampleRate);

// Brings `samples` to `targetLufs` while no sample goes past `ceiling` (full-scale
// units): a gain, then a smooth look-ahead gain rider on the few peaks the gain pushes
// over the ceiling, repeated until the loudness settles. A loop's rider wraps round, so
// its join stays seamless. Returns the loudness reached.
double normaliseLoudness(std::vector<double>& samples, int sampleRate, double targetLufs,
                         double ceiling, bool loop);

}  // namespace synth
