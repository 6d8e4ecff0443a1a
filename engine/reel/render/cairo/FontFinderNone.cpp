#include "reel/render/cairo/FontFinder.h"

namespace reel::cairo {

// A build without a font configuration (the browser's): its fonts are where its package
// put them, and FontSet opens those files by path.
std::vector<FoundFont> findFonts(const FontRequest&) {
    return {};
}

}  // namespace reel::cairo
