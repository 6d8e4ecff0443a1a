/*
 * Reduces mouse, touch and focus events to one stream of presses, moves and releases, and holds
 * the window arithmetic that goes with it. The owner of the press is the central state: a Down is
 * accepted only when there is no owner, and the owner's release or a cancel frees it. Each event
 * passed on also updates the last position, which is where a cancelled press is released.
 */
#include "reel/app/sdl/PointerMerger.h"

#include <algorithm>
#include <cmath>

namespace reel {

std::optional<Pointer> PointerMerger::feed(const Pointer& in) {
    using P = Pointer::Phase;
    using D = Pointer::Device;
    // Every accepted event goes through here so that the last position stays current; the result
    // keeps the default device, Any.
    auto act = [&](P phase, Point at) -> std::optional<Pointer> {
        last_ = at;
        return Pointer{phase, at};
    };
    switch (in.device) {
        case D::Mouse:
            if (in.fromTouch) return std::nullopt;
            switch (in.phase) {
                case P::Down:
                    if (owner_ != Owner::None) return std::nullopt;
                    owner_ = Owner::Mouse;
                    return act(P::Down, in.at);
                case P::Move:
                    // Hovering moves the pointer too; a finger holding the press owns it.
                    if (owner_ == Owner::Finger) return std::nullopt;
                    return act(P::Move, in.at);
                case P::Up:
                case P::Cancel:
                    // A mouse release counts only if the mouse press did: one pressed while a
                    // finger held the pointer is dropped at both ends.
                    if (owner_ != Owner::Mouse) return std::nullopt;
                    owner_ = Owner::None;
                    return act(P::Up, in.phase == P::Up ? in.at : last_);
            }
            break;
        case D::Finger:
            if (in.phase == P::Down) {
                if (owner_ != Owner::None) return std::nullopt;
                owner_ = Owner::Finger;
                finger_ = in.finger;
                return act(P::Down, in.at);
            }
            // If finger 7 holds the press, finger 9's down, moves and up are all dropped, and only
            // 7 can end it.
            if (owner_ != Owner::Finger || in.finger != finger_) return std::nullopt;
            if (in.phase == P::Move) return act(P::Move, in.at);
            owner_ = Owner::None;
            // A cancelled touch ends where the finger last was.
            return act(P::Up, in.phase == P::Up ? in.at : last_);
        case D::Any:
            // Only a cancel comes from no device in particular: the focus went.
            if (in.phase != P::Cancel || owner_ == Owner::None) return std::nullopt;
            owner_ = Owner::None;
            return act(P::Up, last_);
    }
    return std::nullopt;
}

Point windowToStage(double wx, double wy, int windowWidth, int windowHeight, double stageWidth,
                    double stageHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {wx, wy};
    return {wx * stageWidth / windowWidth, wy * stageHeight / windowHeight};
}

WindowSize fitWindow(WindowSize preferred, WindowSize usable) {
    // A preferred size without area has no shape to keep, hence 1 x 1; an unknown usable area
    // leaves the preference as it is.
    if (preferred.width <= 0 || preferred.height <= 0) return {1, 1};
    if (usable.width <= 0 || usable.height <= 0) return preferred;
    if (preferred.width <= usable.width && preferred.height <= usable.height) return preferred;
    // The tighter axis decides: 1000 x 2000 in 1500 x 1000 has ratios 1.5 and 0.5, giving 500 x
    // 1000. Rounding down keeps the result inside the usable area.
    const double s = std::min(static_cast<double>(usable.width) / preferred.width,
                              static_cast<double>(usable.height) / preferred.height);
    return {std::max(1, static_cast<int>(std::floor(preferred.width * s))),
            std::max(1, static_cast<int>(std::floor(preferred.height * s)))};
}

}  // namespace reel
