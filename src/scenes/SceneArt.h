#pragma once

#include <memory>
#include <string_view>

namespace reel {
class DisplayObject;
class DisplayObjectContainer;
class MovieClip;
}  // namespace reel

namespace kh::scene_art {

// The shell scenes' art comes from the shell library in the runtime's art registry. A
// missing registry, symbol or named child is a fault of the build, reported as a
// GameError naming what is missing rather than a crash further on.
std::shared_ptr<reel::DisplayObject> create(std::string_view symbol);
std::shared_ptr<reel::DisplayObject> child(const reel::DisplayObject& parent,
                                           std::string_view name);
// The named child, which must be a clip.
std::shared_ptr<reel::MovieClip> clip(const reel::DisplayObject& parent, std::string_view name);

// s(n) of the shell layouts: n points in stage units along the vertical axis, which the
// shell scenes use for horizontal offsets too.
double points(double n);

}  // namespace kh::scene_art
