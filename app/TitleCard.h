#pragma once

#include <memory>

namespace reel {
class Sprite;
}

namespace kh::app {

// What the window shows before the game's own scenes take the stage: a calm title card
// on the design stage (375 x 512), drawn in code so it needs no art files.
std::shared_ptr<reel::Sprite> makeTitleCard();

}  // namespace kh::app
