/*
 * Searches a timeline's label map in both directions, from name to frame and from frame to name.
 */
#include "reel/display/Timeline.h"

namespace reel {

int Timeline::frameOfLabel(std::string_view label) const {
    auto it = labels.find(label);
    return it == labels.end() ? 0 : it->second;
}

std::string Timeline::labelAt(int frame) const {
    std::string best;
    int bestFrame = 0;
    for (const auto& [name, f] : labels) {
        // Equal frames keep the name sorting first.
        if (f <= frame && f > bestFrame) {
            best = name;
            bestFrame = f;
        }
    }
    return best;
}

}  // namespace reel
