// SVG path data of the art's drawings.
#include "FuzzTarget.h"
#include "reel/art/SvgPath.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const reel::PathData path = reel::parseSvgPath(text);
        // What parses is finite everywhere: the rasteriser turns it into pixels.
        for (const reel::PathSegment& s : path)
            for (const reel::Point& p : s.p)
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
