/*
 * Turns one SDL event into at most one Pointer, choosing by event type, and keeps no state between
 * calls. Mouse positions go through the caller's `toStage`, finger positions are scaled here, and
 * the rest yields nullopt.
 */
#include "reel/app/sdl/SdlPointer.h"

#include <cstdint>

namespace reel {

std::optional<Pointer> sdlPointer(const SDL_Event& e,
                                  const std::function<Point(double, double)>& toStage,
                                  double stageWidth, double stageHeight) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Applies to press and release alike; motion below is passed on whether or not a
            // button is held.
            if (e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            // The last field is true when SDL made this mouse event out of a touch.
            return Pointer{
                e.type == SDL_MOUSEBUTTONDOWN ? Pointer::Phase::Down : Pointer::Phase::Up,
                toStage(e.button.x, e.button.y), Pointer::Device::Mouse, 0,
                e.button.which == SDL_TOUCH_MOUSEID};
        case SDL_MOUSEMOTION:
            return Pointer{Pointer::Phase::Move, toStage(e.motion.x, e.motion.y),
                           Pointer::Device::Mouse, 0, e.motion.which == SDL_TOUCH_MOUSEID};
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto phase = e.type == SDL_FINGERDOWN     ? Pointer::Phase::Down
                               : e.type == SDL_FINGERMOTION ? Pointer::Phase::Move
                                                            : Pointer::Phase::Up;
            // On a stage 400 wide, a finger at x 0.25 lands at 100.
            const Point at{static_cast<double>(e.tfinger.x) * stageWidth,
                           static_cast<double>(e.tfinger.y) * stageHeight};
            return Pointer{phase, at, Pointer::Device::Finger,
                           static_cast<std::int64_t>(e.tfinger.fingerId)};
        }
        default:
            return std::nullopt;
    }
}

}  // namespace reel
