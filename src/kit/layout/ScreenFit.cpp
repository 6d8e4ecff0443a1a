/*
 * Works out where boxes may stand on the design stage. The palm band is measured in screen pixels
 * and divided by each axis's stretch, so it looks equally wide on every edge; safeArea is the
 * stage less that band. The placing functions take the area as an argument and keep no state, and
 * placeApart builds on clampInto.
 */
#include "kit/layout/ScreenFit.h"

#include "kit/layout/GameInfo.h"

#include <algorithm>
#include <array>

namespace kh {

namespace {

double coveredArea(const reel::Rectangle& a, const reel::Rectangle& b) {
    const reel::Rectangle both = a.intersection(b);
    return both.isEmpty() ? 0 : both.width * both.height;
}

double clampAxis(double at, double size, double low, double high) {
    // Centres a box that does not fit: size 120 in 0 to 100 lands at -10. It also keeps the upper
    // bound below from dropping under the lower one, which std::clamp requires.
    if (size >= high - low) return low + (high - low - size) / 2;
    return std::clamp(at, low, high - size);
}

// The palm band in screen pixels; before the screen is measured, the design stage's.
double palmBandPixels() {
    double w = GameInfo::screenWidth();
    double h = GameInfo::screenHeight();
    if (w <= 0 || h <= 0) {
        w = GameInfo::stageOriginalWidth();
        h = GameInfo::stageOriginalHeight();
    }
    // A 1920 x 1080 screen gives 0.04 * 1080 = 43.2 pixels; at a stretch of 2 that is 21.6 stage
    // units.
    return ScreenFit::PALM_MARGIN_SHARE * std::min(w, h);
}

// Screen pixels per stage unit along an axis; 1 before the screen is measured.
double stretch(double scale) {
    return scale > 0 ? scale : 1;
}

}  // namespace

reel::Rectangle ScreenFit::visibleScreen() {
    return {0, 0, GameInfo::stageOriginalWidth(), GameInfo::stageOriginalHeight()};
}

double ScreenFit::marginX() {
    return palmBandPixels() / stretch(GameInfo::stageScaleX());
}

double ScreenFit::marginY() {
    return palmBandPixels() / stretch(GameInfo::stageScaleY());
}

reel::Rectangle ScreenFit::safeArea() {
    return visibleScreen().inflated(-marginX(), -marginY());
}

double ScreenFit::fitShare(double width, double height, const reel::Rectangle& area) {
    double share = 1;
    if (width > area.width && width > 0) share = std::min(share, area.width / width);
    if (height > area.height && height > 0) share = std::min(share, area.height / height);
    // An area with a negative side would give a negative share, so the result stops at 0.
    return std::max(0.0, share);
}

reel::Rectangle ScreenFit::clampInto(const reel::Rectangle& box, const reel::Rectangle& area) {
    return {clampAxis(box.x, box.width, area.left(), area.right()),
            clampAxis(box.y, box.height, area.top(), area.bottom()), box.width, box.height};
}

reel::Rectangle ScreenFit::placeApart(const reel::Rectangle& box, const reel::Rectangle& avoid,
                                      const reel::Rectangle& area, double gap) {
    const reel::Rectangle keepOff = avoid.inflated(gap, gap);
    const std::array<reel::Rectangle, 5> tries{
        box,
        {box.x, keepOff.bottom(), box.width, box.height},
        {box.x, keepOff.top() - box.height, box.width, box.height},
        {keepOff.right(), box.y, box.width, box.height},
        {keepOff.left() - box.width, box.y, box.width, box.height},
    };
    reel::Rectangle best = clampInto(box, area);
    double bestCover = coveredArea(best, keepOff);
    for (const reel::Rectangle& candidate : tries) {
        // Clamping can push a candidate back over the kept-off zone, so cover is measured
        // afterwards. If the zone ends at 65 and the area at 80, a box 20 high placed below is
        // moved up to 60 and overlaps by 5.
        const reel::Rectangle placed = clampInto(candidate, area);
        const double cover = coveredArea(placed, keepOff);
        if (cover <= 0) return placed;
        // Strictly less, so on a tie the earlier candidate stays.
        if (cover < bestCover) {
            best = placed;
            bestCover = cover;
        }
    }
    return best;
}

}  // namespace kh
