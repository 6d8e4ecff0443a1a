#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace reel {

// Reads one environment variable. Passed in rather than read from the process, so that
// tests (and a host that wants fixed answers) decide what the platform layer sees.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The real process environment (getenv); an unset or empty variable is nullopt.
EnvLookup processEnvironment();

}  // namespace reel
