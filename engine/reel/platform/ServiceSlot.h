#pragma once

#include "reel/core/Value.h"

#include <string_view>

namespace reel {

// The process-wide named slot in which a host installs its service function (a callable
// Value) and where anyone can look it up. Process-wide by nature: the host and the game
// never hold a reference to each other. Safe to use from any thread.
class ServiceSlot {
  public:
    // Installs (or replaces) the value under the name; installing null removes it.
    static void install(std::string_view name, Value value);
    // The value installed under the name, or null.
    static Value lookup(std::string_view name);
    static bool has(std::string_view name);
    static void remove(std::string_view name);
    // Empties the slot; for test fixtures.
    static void reset();
};

}  // namespace reel
