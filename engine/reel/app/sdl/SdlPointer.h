#pragma once

#include "reel/app/Pointer.h"
#include "reel/geom/Point.h"

#include <SDL.h>

#include <functional>
#include <optional>

namespace reel {

// The pointer an SDL mouse or finger event stands for, in stage coordinates; nothing
// for other events and for buttons other than the left one. `toStage` maps window
// pixels (mouse events); fingers report 0..1 of the window, stretched to the stage.
std::optional<Pointer> sdlPointer(const SDL_Event& e,
                                  const std::function<Point(double, double)>& toStage,
                                  double stageWidth, double stageHeight);

}  // namespace reel
