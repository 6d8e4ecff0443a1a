#pragma once

#include <string>
#include <vector>

namespace reel {
class MovieLoader;
}

namespace kh {

// Registers every level program linked into this binary with `movies`, under the module
// name its movies' manifests give; returns those names (none when level programs are
// loaded from files).
std::vector<std::string> registerLinkedLevels(reel::MovieLoader& movies);

}  // namespace kh
