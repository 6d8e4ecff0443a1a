#pragma once

namespace reel {

// ALSA prints a page of its configuration errors to stderr when a machine has no sound
// card, before SDL reports the one failure that matters. This turns ALSA's own error
// printing off (the library is found at run time, as SDL finds it; nothing happens
// where it is absent), so a missing device is told in one line by the game.
void quietAlsaErrors();

}  // namespace reel
