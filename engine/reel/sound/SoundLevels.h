#pragma once

#include <algorithm>
#include <cmath>

namespace reel {

// Clamps a volume or pan into [lo, hi]; a value that is not a number gives `fallback`.
inline double clampLevel(double value, double lo, double hi, double fallback) {
    return std::isnan(value) ? fallback : std::clamp(value, lo, hi);
}

}  // namespace reel
