#pragma once

#include "reel/geom/Rectangle.h"

namespace kh {

// Where things may stand on the visible screen, in design-stage units: the whole stage is
// shown (stretched over the screen along each axis), and a band along every edge is kept
// clear for the palms that rest there. Reads the metrics GameInfo measured.
class ScreenFit {
  public:
    // The palm band: this share of the screen's short side, in screen pixels, on every
    // edge (about 15 stage units across a phone).
    static constexpr double PALM_MARGIN_SHARE = 0.04;

    // The visible screen: the design stage.
    static reel::Rectangle visibleScreen();
    // The palm band's width along x and along y, in stage units.
    static double marginX();
    static double marginY();
    // The visible screen less the palm band.
    static reel::Rectangle safeArea();

    // The largest share (at most 1) of its size at which a box of `width` x `height` fits
    // inside `area`.
    static double fitShare(double width, double height, const reel::Rectangle& area);
    // `box` moved (not resized) to lie inside `area` as far as it can: a box larger than
    // the area is centred on it along that axis.
    static reel::Rectangle clampInto(const reel::Rectangle& box, const reel::Rectangle& area);
    // Where `box` goes so that it stays inside `area` and clear of `avoid` by `gap`: where
    // it is when that is clear, else below, above, right of or left of `avoid`, the first
    // of these that is clear; when none is, the one that covers the least of `avoid`.
    static reel::Rectangle placeApart(const reel::Rectangle& box, const reel::Rectangle& avoid,
                                      const reel::Rectangle& area, double gap);
};

}  // namespace kh
