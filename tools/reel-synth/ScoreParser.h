#pragma once

#include "reel-synth/Score.h"

#include <string>
#include <string_view>

namespace synth {

// Reads the score text format of docs/sound-format.md. Every problem throws ScoreError
// with a message of the form "file:line: what is wrong".
Score parseScore(std::string_view text, const std::string& file);
Score loadScore(const std::string& path);

// MIDI number of a note name such as "C4" (60), "F#5" or "Bb3"; throws std::invalid_argument.
int noteNumber(std::string_view name);

}  // namespace synth
