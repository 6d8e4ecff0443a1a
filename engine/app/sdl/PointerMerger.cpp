/*
 * Merges mouse and finger input into one stream of pointer actions. A press belongs to the device
 * that began it until that device ends it, is cancelled or the window loses focus; input that does
 * not fit the current owner yields nothing. The state between calls to feed() is the owner, the
 * finger that holds the press and the position last given out. Two free functions do the window
 * arithmetic: scaling a window position to the stage and shrinking a window to fit a display.
 */
#include "app/sdl/PointerMerger.h"

#include <algorithm>
#include <cmath>

namespace reel {

std::optional<PointerAction> PointerMerger::feed(const PointerInput& in) {
    using K = PointerInput::Kind;
    using A = PointerAction::Kind;
    auto act = [&](A kind, Point at) -> std::optional<PointerAction> {
        last_ = at;
        return PointerAction{kind, at};
    };
    const bool isMouse =
        in.kind == K::MouseDown || in.kind == K::MouseMove || in.kind == K::MouseUp;
    // The same touch also arrives as finger input, so a mouse event made from it would count
    // twice.
    if (isMouse && in.fromTouch) return std::nullopt;

    switch (in.kind) {
        case K::MouseDown:
            if (owner_ != Owner::None) return std::nullopt;
            owner_ = Owner::Mouse;
            return act(A::Down, in.at);
        case K::MouseMove:
            // Hovering moves the pointer too; a finger holding the press owns it.
            if (owner_ == Owner::Finger) return std::nullopt;
            return act(A::Move, in.at);
        case K::MouseUp:
            if (owner_ != Owner::Mouse) return std::nullopt;
            owner_ = Owner::None;
            return act(A::Up, in.at);
        case K::FingerDown:
            if (owner_ != Owner::None) return std::nullopt;
            owner_ = Owner::Finger;
            // A second finger is ignored until this one lifts: its moves and its release fail the
            // comparison with finger_.
            finger_ = in.finger;
            return act(A::Down, in.at);
        case K::FingerMove:
            if (owner_ != Owner::Finger || in.finger != finger_) return std::nullopt;
            return act(A::Move, in.at);
        case K::FingerUp:
            if (owner_ != Owner::Finger || in.finger != finger_) return std::nullopt;
            owner_ = Owner::None;
            return act(A::Up, in.at);
        case K::FingerCancel:
            if (owner_ != Owner::Finger || in.finger != finger_) return std::nullopt;
            owner_ = Owner::None;
            // The release happens at the last position given out, not at in.at: after a Down at
            // (10, 10) and a Move to (20, 15), a cancel gives an Up at (20, 15).
            return act(A::Up, last_);
        case K::FocusLost:
            if (owner_ == Owner::None) return std::nullopt;
            owner_ = Owner::None;
            return act(A::Up, last_);
    }
    return std::nullopt;
}

Point windowToStage(double wx, double wy, int windowWidth, int windowHeight, double stageWidth,
                    double stageHeight) {
    // Without a window size the division below has no meaning, so the position passes through
    // unscaled.
    if (windowWidth <= 0 || windowHeight <= 0) return {wx, wy};
    return {wx * stageWidth / windowWidth, wy * stageHeight / windowHeight};
}

WindowSize fitWindow(WindowSize preferred, WindowSize usable) {
    if (preferred.width <= 0 || preferred.height <= 0) return {1, 1};
    if (usable.width <= 0 || usable.height <= 0) return preferred;
    if (preferred.width <= usable.width && preferred.height <= usable.height) return preferred;
    // The smaller ratio keeps the shape and fits both sides: 1000 x 800 in 800 x 600 gives
    // min(0.8, 0.75) = 0.75, so 750 x 600. Rounding down keeps it inside, and a very thin side
    // still gets one pixel.
    const double s = std::min(static_cast<double>(usable.width) / preferred.width,
                              static_cast<double>(usable.height) / preferred.height);
    return {std::max(1, static_cast<int>(std::floor(preferred.width * s))),
            std::max(1, static_cast<int>(std::floor(preferred.height * s)))};
}

}  // namespace reel
