#pragma once

#include <stdexcept>
#include <string>

namespace synth {

// A problem with a score, its message already naming the file and, where known, the line.
class ScoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace synth
