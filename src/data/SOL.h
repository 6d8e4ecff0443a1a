#pragma once

#include "reel/core/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace reel {
class SharedStore;
}

namespace kh {

// The plain shared store IO falls back on where the encrypted store is missing. Used by
// IO only. Every operation swallows its own failures: an unopened store does nothing and
// reads null.
class SOL {
  public:
    // Opens the platform's plain shared store of that name.
    explicit SOL(const std::string& name);

    bool isOpen() const { return store_ != nullptr; }

    // True when the store took the value.
    bool setData(std::string_view key, const reel::Value& value);
    reel::Value getData(std::string_view key) const;
    // A non-empty key removes that entry; an empty one removes them all.
    void clear(std::string_view key = {});
    // Every key the store holds (none when unopened).
    std::vector<std::string> keys() const;

  private:
    reel::SharedStore* store_ = nullptr;
};

}  // namespace kh
