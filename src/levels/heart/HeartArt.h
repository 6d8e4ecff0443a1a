#pragma once

#include <memory>
#include <string_view>

namespace reel {
class DisplayObject;
class MovieClip;
class Sound;
}  // namespace reel

namespace kh::heart_art {

// The level's art comes from its movie's library in the runtime's art registry, each
// symbol named by the level id and a suffix ("QB207_heart_1" + "_bed"). A missing
// registry, symbol or named child is a fault of the art, reported as a GameError naming
// what is missing rather than a crash further on.
std::shared_ptr<reel::DisplayObject> create(std::string_view levelID, std::string_view suffix);
// The named direct child of `parent`.
std::shared_ptr<reel::DisplayObject> child(const reel::DisplayObject& parent,
                                           std::string_view name);
// The named direct child, which must be a clip.
std::shared_ptr<reel::MovieClip> clip(const reel::DisplayObject& parent, std::string_view name);
// A new instance of a sound symbol of the level, or null when the art has none that
// decodes: the caller then stays silent.
std::shared_ptr<const reel::Sound> sound(std::string_view levelID, std::string_view suffix);

}  // namespace kh::heart_art
