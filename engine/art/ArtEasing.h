#pragma once

#include <string>
#include <string_view>

namespace reel {

using ArtEasingFn = double (*)(double t);

// The easing curves a keyframe tween may name, as pure functions of t in [0, 1].
// Null for an unknown name.
ArtEasingFn findArtEasing(std::string_view name);
// Every known name, comma separated, for error messages.
std::string artEasingNames();

}  // namespace reel
