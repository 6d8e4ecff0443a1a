#pragma once

#include <algorithm>

namespace reel {

// A device too slow for its screen's density: while a good part of a second's frames
// take most of a display interval, the picture is drawn at fewer canvas pixels (the
// browser scales the canvas up to its place), a fifth fewer per side each time, down to
// one canvas pixel per CSS pixel. It is not raised again: a density that was too slow
// once would be again. The first frames after a start or a change of size are not
// counted: they draw everything anew.
class DrawingDensity {
  public:
    // Frames counted together, and how many of them must be slow.
    static constexpr int kWindowFrames = 60;
    static constexpr int kSlowFrames = 12;
    // A frame is slow when its work takes this share of the display interval (the rest is
    // the browser's own: compositing, the copy to the screen).
    static constexpr double kSlowShare = 0.8;
    // Each step keeps this share of the pixels per side.
    static constexpr double kStep = 0.8;
    // Frames not counted after a start or a change (the art is drawn again at its size).
    static constexpr int kSettleFrames = 120;

    // What the page's drawing ratio is multiplied by; 1 at first.
    double scale() const { return scale_; }

    // One frame's work (ticks, drawing, copying) in ms, at `intervalMs` per frame, with
    // `lowest` the scale below which the picture would have fewer canvas pixels than CSS
    // pixels. True when the scale went down.
    bool frame(double workMs, double intervalMs, double lowest) {
        if (settle_ > 0) {
            --settle_;
            return false;
        }
        ++counted_;
        if (workMs > kSlowShare * intervalMs) ++slow_;
        if (counted_ < kWindowFrames) return false;
        const bool lower = slow_ >= kSlowFrames && scale_ > lowest;
        counted_ = slow_ = 0;
        if (!lower) return false;
        scale_ = std::max(lowest, scale_ * kStep);
        settle();
        return true;
    }

    // The next frames draw everything anew (a new size, the page shown again).
    void settle() {
        settle_ = kSettleFrames;
        counted_ = slow_ = 0;
    }

  private:
    double scale_ = 1;
    int settle_ = kSettleFrames;
    int counted_ = 0;
    int slow_ = 0;
};

}  // namespace reel
