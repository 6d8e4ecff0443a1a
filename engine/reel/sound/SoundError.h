#pragma once

#include <stdexcept>
#include <string>

namespace reel {

// A sound that cannot be loaded (malformed or unsupported data, unreadable file) or a
// backend that cannot be opened. The message says which and why.
class SoundError : public std::runtime_error {
  public:
    explicit SoundError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace reel
