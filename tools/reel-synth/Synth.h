#pragma once

#include "reel-synth/Score.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

// Frames a score renders to: a loop is exactly as long as its longest voice (release
// tails wrap round to the start); an effect also keeps the tails of its last notes.
std::size_t scoreFrames(const Score& score);

// The voices mixed, before normalising. The same score always gives the same samples.
std::vector<double> mixScore(const Score& score);

// The mix scaled so that its loudest sample sits at the score's peak level, as 16-bit
// mono samples. Throws ScoreError for a score that renders silence.
std::vector<std::int16_t> renderScore(const Score& score);

}  // namespace synth
