#include "reel/sound/sdl/QuietAlsa.h"

namespace reel {

// Built where there is no ALSA (a browser page's audio goes through the browser, and
// there is no dlopen): there is nothing to quiet.
void quietAlsaErrors() {}

}  // namespace reel
