#pragma once

#include <stdexcept>
#include <string>

namespace kh {

// Misuse of the game's own interfaces by the programmer (an empty key, a second shared
// object, an unknown id). It carries the fixed message the caller is meant to see; the
// game does not catch it.
class GameError : public std::runtime_error {
  public:
    explicit GameError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kh
